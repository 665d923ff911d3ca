#pragma once

#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/model/catalog.h"
#include "core/model/catalog_item.h"

namespace velmora {

// Items of one catalogue by id and by film alias id, for the ids in `wanted` only: a lookup of
// a few hundred ids then costs one pass over the catalogue instead of a map of all of it. The
// views point into the catalogue (and `wanted`'s texts), which must outlive the index.
using CatalogIndex = std::unordered_map<std::string_view, const CatalogItem*>;
using WantedIDs = std::unordered_set<std::string_view>;

// Favourites: every item under its id first, then every alias key over whatever is there, so
// an alias wins over another listing's own id (a later item's alias over an earlier one's).
CatalogIndex favoriteIndex(const Catalog& catalog, const WantedIDs& wanted);

// Positions: item by item in list order, its id and then its aliases; a later assignment
// replaces an earlier one.
CatalogIndex positionIndex(const Catalog& catalog, const WantedIDs& wanted);

}  // namespace velmora
