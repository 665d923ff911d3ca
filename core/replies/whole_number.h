#pragma once

#include <cstdint>
#include <optional>

#include "core/json/json_readers.h"

namespace velmora {

// An integer of the sign-in and pairing replies: a JSON number with a whole value (5 and 5.0
// alike; 5.5, a Boolean or text are not), within [low, high]. Nothing otherwise.
std::optional<std::int64_t> wholeNumberIn(const JSONField& value, std::int64_t low,
                                          std::int64_t high);

// The same integer of any size, brought into [low, high] (low <= high): 90 limited to 2..60 is
// 60, -3 is 2. Nothing when the value is not a whole number.
std::optional<std::int64_t> wholeNumberLimited(const JSONField& value, std::int64_t low,
                                               std::int64_t high);

}  // namespace velmora
