#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/model/catalog_item.h"

// Seeded live line-ups for the line-up benchmarks: realistic channel names decorated with the
// noise panels add (country prefixes, quality tags, bracketed notes, "7/24", small capitals,
// "<br>", control characters), the same channel in several qualities, about 500 categories.
namespace velmora::bench {

struct GeneratedLineup {
  std::vector<CatalogItem> items;
  std::string replyBytes;  // the get_live_streams reply those items come from
};

GeneratedLineup generateLineup(std::size_t count, std::uint64_t seed);

// Adversarial names of 512 characters (repetitions and near-misses of the patterns' pieces).
std::vector<CatalogItem> generateHostileLineup(std::size_t count, std::uint64_t seed);

}  // namespace velmora::bench
