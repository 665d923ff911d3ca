#pragma once

#include <string_view>
#include <vector>

#include "core/model/catalog_item.h"

namespace velmora {

// The items that match a category selector, a live country and a typed query, in input order.
// Selectors: "@kind/<kind>" (items of that kind), "@live/category/<id>" (live items of that
// line-up category), any other id (items of that category, a film's other categories
// included), "" for all. A country keeps live items of that line-up country only. The query is
// folded (case, diacritics, Turkish i) and looked for in the title and the source title; for a
// live item both sides are line-up search keys, so it matches across word gaps. Pure; safe on
// any thread.
std::vector<CatalogItem> filterItems(const std::vector<CatalogItem>& items, std::string_view query,
                                     std::string_view category, std::string_view country);

// Whether one item passes the selector alone (the first test of filterItems).
bool matchesSelector(const CatalogItem& item, std::string_view category);

}  // namespace velmora
