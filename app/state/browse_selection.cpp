/*
 * Keeps the page in step with the search text and defines when selections, scopes and requests
 * count as the same.
 */
#include "app/state/browse_selection.h"

#include <utility>

#include "core/text/unicode.h"

namespace velmora {

void BrowseSelection::setQuery(std::string text) {
  // An owned copy, since query_ is overwritten next.
  const std::string before(text::trimmed(query_));
  query_ = std::move(text);
  const std::string_view after = text::trimmed(query_);
  if (text::canonicallyEqual(before, after)) return;
  // From page 4, typing "new" stores 4 and shows page 1, "news" keeps the stored 4, and clearing
  // the text returns to 4.
  if (before.empty()) pageBeforeSearch = page;
  page = after.empty() ? pageBeforeSearch : 1;
}

bool BrowsePresentation::isCurrent(const UUID& routeRevision,
                                   std::string_view selectedCategory) const {
  return revision == routeRevision && category == selectedCategory;
}

bool operator==(const CategorySearchScope& a, const CategorySearchScope& b) {
  return a.route == b.route && a.revision == b.revision &&
         text::canonicallyEqual(a.category, b.category) &&
         text::canonicallyEqual(a.country, b.country);
}

bool operator==(const CategorySearchRequest& a, const CategorySearchRequest& b) {
  return a.scope == b.scope && text::canonicallyEqual(a.query, b.query);
}

}  // namespace velmora
