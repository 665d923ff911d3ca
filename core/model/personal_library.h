#pragma once

#include <set>
#include <string>
#include <vector>

#include "core/model/catalog_item.h"

namespace velmora {

// The favourites and watched marks of the active viewer.
struct PersonalLibrary {
  std::vector<CatalogItem> favorites;        // in the order the library delivers them
  std::set<std::string> watchedEpisodeKeys;  // CatalogItem::key() of watched episodes

  friend bool operator==(const PersonalLibrary&, const PersonalLibrary&) = default;
};

}  // namespace velmora
