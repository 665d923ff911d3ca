#pragma once

#include <string>
#include <utility>

#include "core/model/catalog_item.h"
#include "core/model/media_kind.h"

namespace velmora {

// The item that names a series for a details lookup, a favourite or the service: its id, its
// kind and its source scope, nothing else.
inline CatalogItem seriesLookupItem(std::string seriesID, std::string scope) {
  CatalogItem series;
  series.id = std::move(seriesID);
  series.kind = MediaKind::series;
  series.scope = std::move(scope);
  return series;
}

}  // namespace velmora
