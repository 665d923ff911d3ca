#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "app/state/item_filter.h"
#include "core/model/catalog_item.h"

namespace velmora {

// The search sheet's filter of one run: with a query (anything but blanks) every item the item
// filter finds, uncapped, in the items' order; without one the first five items that pass the
// category selector and live country. `texts`, when given, are the prepared texts of `items`.
// Pure; safe on any thread.
inline constexpr std::size_t kSearchSuggestions = 5;
std::vector<CatalogItem> searchSheetResults(const std::vector<CatalogItem>& items,
                                            const ItemFilterTexts* texts, std::string_view query,
                                            std::string_view category, std::string_view country);

}  // namespace velmora
