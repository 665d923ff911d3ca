#include "core/repository/catalog_index.h"

namespace velmora {

namespace {

void assignWanted(CatalogIndex& index, const WantedIDs& wanted, std::string_view id,
                  const CatalogItem& item) {
  if (const auto found = wanted.find(id); found != wanted.end()) {
    index.insert_or_assign(*found, &item);
  }
}

}  // namespace

CatalogIndex favoriteIndex(const Catalog& catalog, const WantedIDs& wanted) {
  // One pass over the items (each is large; a second pass would read them all again), with
  // the alias matches kept apart and laid over the id matches at the end.
  CatalogIndex index;
  CatalogIndex aliases;
  index.reserve(wanted.size());
  for (const CatalogItem& item : catalog.items()) {
    assignWanted(index, wanted, item.id, item);
    if (!item.movieAliases) continue;
    for (const auto& [alias, extension] : *item.movieAliases) {
      assignWanted(aliases, wanted, alias, item);
    }
  }
  for (const auto& [id, item] : aliases) index.insert_or_assign(id, item);
  return index;
}

CatalogIndex positionIndex(const Catalog& catalog, const WantedIDs& wanted) {
  CatalogIndex index;
  index.reserve(wanted.size());
  for (const CatalogItem& item : catalog.items()) {
    assignWanted(index, wanted, item.id, item);
    if (!item.movieAliases) continue;
    for (const auto& [alias, extension] : *item.movieAliases) {
      assignWanted(index, wanted, alias, item);
    }
  }
  return index;
}

}  // namespace velmora
