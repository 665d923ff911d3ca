#include "core/model/playback_analytics_context.h"

#include <cmath>

namespace velmora {

std::optional<PlaybackAnalyticsContext> PlaybackAnalyticsContext::make(double startedAt,
                                                                       std::int64_t epoch,
                                                                       bool enabled) {
  if (!enabled || !std::isfinite(startedAt) || startedAt < 0) return std::nullopt;
  return PlaybackAnalyticsContext{UUID::random(), startedAt, epoch};
}

}  // namespace velmora
