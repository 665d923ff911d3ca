/*
 * Chooses between a full search and a short suggestion list, depending on whether the query holds
 * more than blanks.
 */
#include "app/state/search_sheet_filter.h"

#include <algorithm>

#include "core/text/unicode.h"

namespace velmora {

std::vector<CatalogItem> searchSheetResults(const std::vector<CatalogItem>& items,
                                            const ItemFilterTexts* texts, std::string_view query,
                                            std::string_view category, std::string_view country) {
  if (!text::trimmed(query).empty()) {
    return texts != nullptr ? filterItems(items, *texts, query, category, country)
                            : filterItems(items, query, category, country);
  }
  std::vector<CatalogItem> found;
  if (category.empty() && country.empty()) {
    // The smaller of the two sizes keeps the end inside the list: 3 items give 3, 8 give 5.
    found.assign(items.begin(), items.begin() + std::min(kSearchSuggestions, items.size()));
    return found;
  }
  for (const CatalogItem& item : items) {
    if (found.size() == kSearchSuggestions) break;
    // An empty folded query passes every item, so only selector and country are tested.
    if (itemMatches(item, category, country, {}, {})) found.push_back(item);
  }
  return found;
}

}  // namespace velmora
