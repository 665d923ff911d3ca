#pragma once

#include <array>
#include <memory>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "app/state/app_route.h"
#include "app/state/browse_selection.h"
#include "app/state/home_featured_parts.h"
#include "core/browse/discovery.h"
#include "core/model/catalog.h"
#include "core/model/catalog_item.h"
#include "core/model/date.h"
#include "core/model/uuid.h"

namespace velmora {

// The prepared content of a route for its items, its selected category and its revision: the
// category's items when one is chosen; else on the favourites route one shelf per kind (films,
// series, channels, episodes); else the day's hero and shelves of the route's kind (all kinds
// on the home page). Pure; runs on a worker. A requested `stop` (a newer build superseded this
// one) ends it between its stages with CancellationError. `facts`, those of `items` made
// beforehand, spare making them again.
BrowsePresentation buildPresentation(AppRoute route, const std::vector<CatalogItem>& items,
                                     const std::string& category, const UUID& revision, Date day,
                                     std::stop_token stop = {},
                                     const Discovery::ListingFacts* facts = nullptr);

// The home page's presentation with no category chosen, for the items of `catalogs` one after
// another: what buildPresentation gives for them joined, without joining them. `channels[i]`
// holds the home channels of `catalogs[i]` (Discovery::homeChannels), made beforehand. The
// featured part comes from `parts` (see HomeFeaturedParts::partFor): the home page is rebuilt
// as each catalogue comes, and a live catalogue changes none of it. Gives the part it used
// beside the presentation. `facts[i]`, when given, are the listing facts of `catalogs[i]`.
std::pair<BrowsePresentation, std::shared_ptr<const HomeFeaturedPart>> buildHomePresentation(
    const std::array<Catalog, 3>& catalogs,
    const std::vector<const std::vector<CatalogItem>*>& channels, HomeFeaturedParts& parts,
    const UUID& revision, Date day, std::stop_token stop = {},
    const std::vector<const Discovery::ListingFacts*>& facts = {});

}  // namespace velmora
