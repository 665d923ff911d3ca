/*
 * Chooses between a start body and a stall body from whichever timings are present.
 */
#include "core/repository/playback_metric_body.h"

#include <algorithm>
#include <string>

namespace velmora {

std::optional<nlohmann::json> playbackMetricBody(MediaKind kind,
                                                 std::optional<std::int64_t> startup,
                                                 std::optional<std::int64_t> engine,
                                                 std::optional<std::int64_t> stall) {
  const std::string kindText(rawValue(kind));
  // Start wins when all three times are given; a startup without engine, or the reverse, falls
  // through to the stall check.
  if (startup && engine) {
    // With startup 900 and engine 1200, both "total" and "engine" are 900.
    return nlohmann::json{{"kind", kindText},
                          {"event", "start"},
                          {"total", *startup},
                          {"engine", std::min(*engine, *startup)}};
  }
  if (stall) return nlohmann::json{{"kind", kindText}, {"event", "stall"}, {"duration", *stall}};
  return std::nullopt;
}

}  // namespace velmora
