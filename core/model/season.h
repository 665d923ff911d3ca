#pragma once

#include <cstdint>
#include <vector>

#include "core/model/catalog_item.h"

namespace velmora {

// One season of a series; seasons with the same number share an identity.
struct Season {
  std::int64_t number = 0;
  std::vector<CatalogItem> episodes;

  std::int64_t id() const noexcept { return number; }

  friend bool operator==(const Season&, const Season&) = default;
};

}  // namespace velmora
