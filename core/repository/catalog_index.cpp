#include "core/repository/catalog_index.h"

namespace velmora {

CatalogIndex favoriteIndex(const Catalog& catalog) {
  const auto& items = catalog.items();
  CatalogIndex index;
  index.reserve(items.size());
  for (const CatalogItem& item : items) index.insert_or_assign(item.id, &item);
  for (const CatalogItem& item : items) {
    if (!item.movieAliases) continue;
    for (const auto& [alias, extension] : *item.movieAliases) index.insert_or_assign(alias, &item);
  }
  return index;
}

CatalogIndex positionIndex(const Catalog& catalog) {
  const auto& items = catalog.items();
  CatalogIndex index;
  index.reserve(items.size());
  for (const CatalogItem& item : items) {
    index.insert_or_assign(item.id, &item);
    if (!item.movieAliases) continue;
    for (const auto& [alias, extension] : *item.movieAliases) index.insert_or_assign(alias, &item);
  }
  return index;
}

}  // namespace velmora
