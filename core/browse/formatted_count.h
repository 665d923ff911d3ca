#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// A count as Turkish text: digit groups of three separated by a full stop ("12.345").
std::string formattedCount(std::int64_t value);

}  // namespace velmora
