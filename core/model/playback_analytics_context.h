#pragma once

#include <cstdint>
#include <optional>

#include "core/model/uuid.h"

namespace velmora {

// The analytics identity of one playback.
struct PlaybackAnalyticsContext {
  UUID id;                 // drawn anew for each context
  double startedAt = 0;    // start time handed in by the application state
  std::int64_t epoch = 0;  // analytics consent epoch in force

  // No context when analytics is off or `startedAt` is negative, infinite or NaN (zero is a
  // valid start).
  static std::optional<PlaybackAnalyticsContext> make(double startedAt, std::int64_t epoch,
                                                      bool enabled);

  friend bool operator==(const PlaybackAnalyticsContext&,
                         const PlaybackAnalyticsContext&) = default;
};

}  // namespace velmora
