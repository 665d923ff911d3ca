/*
 * Turns items into what a browse page shows, taking the first case that applies: a chosen category
 * gives a flat filtered list, the favourites route gives shelves by kind, and other routes get
 * their hero and shelves from Discovery. The home page has its own builder, which joins a reusable
 * featured part with channels prepared beforehand.
 */
#include "app/state/presentation_builder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "app/state/item_filter.h"
#include "core/browse/discovery.h"

namespace velmora {

namespace {

struct FavoriteShelf {
  MediaKind kind;
  std::string_view id;
  std::string_view title;
};

// The order here is the order of the shelves on the page. An item of a kind without a row here
// would appear on no favourites shelf.
constexpr std::array<FavoriteShelf, 4> kFavoriteShelves = {{
    {MediaKind::movie, "movie", "Filmler"},
    {MediaKind::series, "series", "Diziler"},
    {MediaKind::live, "live", "Canlı TV"},
    {MediaKind::episode, "episode", "Bölümler"},
}};

std::optional<MediaKind> kindOfRoute(AppRoute route) {
  switch (route) {
    case AppRoute::movies: return MediaKind::movie;
    case AppRoute::series: return MediaKind::series;
    case AppRoute::live: return MediaKind::live;
    // No single kind: Discovery then takes all kinds, as the home page needs.
    default: return std::nullopt;
  }
}

}  // namespace

BrowsePresentation buildPresentation(AppRoute route, const std::vector<CatalogItem>& items,
                                     const std::string& category, const UUID& revision, Date day,
                                     std::stop_token stop, const Discovery::ListingFacts* facts) {
  BrowsePresentation presentation;
  presentation.revision = revision;
  presentation.category = category;
  if (!category.empty()) {
    // With an empty query and country, the selector alone decides.
    presentation.filtered = filterItems(items, "", category, "");
    return presentation;
  }
  if (route == AppRoute::favorites) {
    std::vector<Shelf> shelves;
    // One pass over the items per row, so each shelf keeps the items' own order. A kind without
    // items gets no shelf.
    for (const FavoriteShelf& row : kFavoriteShelves) {
      Shelf shelf{std::string(row.id), std::string(row.title), {}};
      for (const CatalogItem& item : items) {
        if (item.kind == row.kind) shelf.items.push_back(item);
      }
      if (!shelf.items.empty()) shelves.push_back(std::move(shelf));
    }
    presentation.shelves = std::move(shelves);
    return presentation;
  }
  Discovery::Presentation discovery =
      Discovery::presentation(kindOfRoute(route), items, day, std::move(stop), facts);
  presentation.hero = std::move(discovery.hero);
  presentation.shelves = std::move(discovery.shelves);
  return presentation;
}

std::pair<BrowsePresentation, std::shared_ptr<const HomeFeaturedPart>> buildHomePresentation(
    const std::array<Catalog, 3>& catalogs,
    const std::vector<const std::vector<CatalogItem>*>& channels, HomeFeaturedParts& parts,
    const UUID& revision, Date day, std::stop_token stop,
    const std::vector<const Discovery::ListingFacts*>& facts) {
  // May wait for another build's making, or throw CancellationError on a stop before any
  // presentation is begun.
  std::shared_ptr<const HomeFeaturedPart> part = parts.partFor(catalogs, day, stop, facts);
  BrowsePresentation presentation;
  presentation.revision = revision;
  Discovery::Presentation discovery = Discovery::homePresentation(part->featured, channels);
  presentation.hero = std::move(discovery.hero);
  presentation.shelves = std::move(discovery.shelves);
  // `part` is moved out only now, after its featured content has been read above.
  return {std::move(presentation), std::move(part)};
}

}  // namespace velmora
