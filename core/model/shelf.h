#pragma once

#include <string>
#include <vector>

#include "core/model/catalog_item.h"

namespace velmora {

// A titled row of entries on the discovery screen; its identity is `id`.
struct Shelf {
  std::string id;
  std::string title;
  std::vector<CatalogItem> items;

  friend bool operator==(const Shelf&, const Shelf&) = default;
};

}  // namespace velmora
