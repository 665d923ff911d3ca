/*
 * Builds an item's caption by starting from its kind label and appending each known part behind
 * its own separator, so an absent part leaves no stray dot.
 */
#include "core/browse/metadata_line.h"

namespace velmora {

namespace {

constexpr std::string_view kSeparator = "  \u00B7  ";

}  // namespace

std::string_view kindLabel(MediaKind kind) noexcept {
  switch (kind) {
    case MediaKind::live: return "Canlı TV";
    case MediaKind::movie: return "Film";
    case MediaKind::series: return "Dizi";
    case MediaKind::episode: return "Bölüm";
  }
  // Reached only by a value outside the four enumerators.
  return "Film";
}

std::string metadataLine(const CatalogItem& item, bool includeCategory) {
  std::string line(kindLabel(item.kind));
  // A year of zero or below counts as unknown.
  if (item.releaseYear >= 1) line.append(kSeparator).append(std::to_string(item.releaseYear));
  if (includeCategory && !item.categoryName.empty()) {
    line.append(kSeparator).append(item.categoryName);
  }
  return line;
}

}  // namespace velmora
