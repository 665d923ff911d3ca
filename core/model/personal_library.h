#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/model/catalog_item.h"
#include "core/text/unicode.h"

namespace velmora {

// The favourites and watched marks of the active viewer.
struct PersonalLibrary {
  // Keyed under canonical equivalence: two spellings of one key are one member, and the member
  // keeps the spelling it was first inserted with.
  using KeySet = std::set<std::string, text::CanonicalLess>;

  std::vector<CatalogItem> favorites;  // in the order the library delivers them
  KeySet watchedEpisodeKeys;           // CatalogItem::key() of watched episodes

  // Favourites as lists; watched keys as sets. Both sets are ordered by one canonical order, so
  // equal sets hold equal members at the same positions.
  friend bool operator==(const PersonalLibrary& a, const PersonalLibrary& b) {
    return a.favorites == b.favorites &&
           std::equal(a.watchedEpisodeKeys.begin(), a.watchedEpisodeKeys.end(),
                      b.watchedEpisodeKeys.begin(), b.watchedEpisodeKeys.end(),
                      [](const std::string& x, const std::string& y) {
                        return text::canonicallyEqual(x, y);
                      });
  }
};

}  // namespace velmora
