#include "app/state/item_filter.h"

#include <string>

#include "app/state/selector_text.h"
#include "core/lineup/live_lineup.h"
#include "core/text/folding.h"
#include "core/text/unicode.h"

namespace velmora {

bool matchesSelector(const CatalogItem& item, std::string_view category) {
  if (category.empty()) return true;
  if (category.starts_with(kKindSelectorPrefix)) {
    return category.substr(kKindSelectorPrefix.size()) == rawValue(item.kind);
  }
  if (category.starts_with(kLiveCategorySelectorPrefix)) {
    return item.kind == MediaKind::live &&
           text::canonicallyEqual(LiveLineup::info(item).categoryID,
                                  category.substr(kLiveCategorySelectorPrefix.size()));
  }
  return item.belongsTo(category);
}

std::vector<CatalogItem> filterItems(const std::vector<CatalogItem>& items, std::string_view query,
                                     std::string_view category, std::string_view country) {
  // The query is folded once per call, never per item.
  const std::string folded(text::trimmed(foldText(query)));
  const std::string normalized = folded.empty() ? std::string() : LiveLineup::search(query);

  std::vector<CatalogItem> out;
  std::string joined;
  for (const CatalogItem& item : items) {
    if (!matchesSelector(item, category)) continue;
    const bool live = item.kind == MediaKind::live;
    if (!country.empty() &&
        !(live && text::canonicallyEqual(LiveLineup::info(item).countryID, country))) {
      continue;
    }
    if (!folded.empty()) {
      joined.assign(item.title).append(" ").append(item.sourceTitle);
      if (live) {
        if (normalized.empty() ||
            LiveLineup::search(joined).find(normalized) == std::string::npos) {
          continue;
        }
      } else if (foldText(joined).find(folded) == std::string::npos) {
        continue;
      }
    }
    out.push_back(item);
  }
  return out;
}

}  // namespace velmora
