#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

#include "core/model/media_kind.h"

namespace velmora {

// The body of one playback metric: the start body {"kind", "event": "start", "total", "engine"}
// when both start-up times are given ("engine" never above "total"), else the stall body
// {"kind", "event": "stall", "duration"}; nothing when neither can be formed. Whole milliseconds,
// sent as JSON integers.
std::optional<nlohmann::json> playbackMetricBody(MediaKind kind,
                                                 std::optional<std::int64_t> startup,
                                                 std::optional<std::int64_t> engine,
                                                 std::optional<std::int64_t> stall);

}  // namespace velmora
