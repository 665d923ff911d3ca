#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "app/state/app_route.h"
#include "app/state/browse_selection.h"
#include "core/model/catalog_item.h"
#include "core/model/date.h"
#include "core/model/uuid.h"

namespace velmora {

// The prepared content of a route for its items, its selected category and its revision: the
// category's items when one is chosen; else on the favourites route one shelf per kind (films,
// series, channels, episodes); else the day's hero and shelves of the route's kind (all kinds
// on the home page). Pure; runs on a worker. A requested `stop` (a newer build superseded this
// one) ends it between its stages with CancellationError.
BrowsePresentation buildPresentation(AppRoute route, const std::vector<CatalogItem>& items,
                                     const std::string& category, const UUID& revision, Date day,
                                     std::stop_token stop = {});

// The home page's presentation with no category chosen, for the items of `lists` one list after
// another: what buildPresentation gives for them joined, without joining them. `channels[i]`
// holds the home channels of `lists[i]` (Discovery::homeChannels), made beforehand.
BrowsePresentation buildHomePresentation(
    const std::vector<const std::vector<CatalogItem>*>& lists,
    const std::vector<const std::vector<CatalogItem>*>& channels, const UUID& revision, Date day,
    std::stop_token stop = {});

}  // namespace velmora
