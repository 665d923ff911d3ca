#include "core/model/catalog_item.h"

#include <algorithm>
#include <utility>

namespace velmora {

CatalogItem::CatalogItem(std::string id, MediaKind kind, std::string title, std::string categoryID,
                         std::string categoryName, std::string artworkURL, std::string extension,
                         std::string scope, std::string seriesID, std::int64_t season,
                         std::int64_t episode, std::string description, std::string sourceTitle,
                         std::int64_t releaseYear)
    : id(std::move(id)),
      kind(kind),
      title(std::move(title)),
      categoryID(std::move(categoryID)),
      categoryName(std::move(categoryName)),
      artworkURL(std::move(artworkURL)),
      extension(std::move(extension)),
      scope(std::move(scope)),
      seriesID(std::move(seriesID)),
      season(season),
      episode(episode),
      description(std::move(description)),
      sourceTitle(sourceTitle.empty() ? this->title : std::move(sourceTitle)),
      releaseYear(releaseYear) {}

std::string CatalogItem::key() const {
  const std::string_view kindText = rawValue(kind);
  std::string out;
  out.reserve(kindText.size() + seriesID.size() + id.size() + 2);
  out.append(kindText).append(1, ':').append(seriesID).append(1, ':').append(id);
  return out;
}

bool CatalogItem::belongsTo(std::string_view category) const {
  if (categoryID == category) return true;
  if (!otherMovieCategories) return false;
  return std::any_of(otherMovieCategories->begin(), otherMovieCategories->end(),
                     [&](const Category& other) { return other.id == category; });
}

}  // namespace velmora
