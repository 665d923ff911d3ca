#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/model/catalog_item.h"

// Seeded catalogues for the browse benchmarks, as the readers hand them on: films and series
// of a panel with Turkish and foreign titles, franchise titles the themed shelves look for,
// some 40 category names, release years up to the featured year, missing artwork, and
// duplicate listings (same title in other spacing or case, re-used ids). Same seed, same items.
namespace velmora::bench {

std::vector<CatalogItem> generateBrowseFilms(std::size_t count, std::uint64_t seed);
std::vector<CatalogItem> generateBrowseSeries(std::size_t count, std::uint64_t seed);

}  // namespace velmora::bench
