#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "core/analytics/analytics_parameters.h"
#include "core/model/uuid.h"

namespace velmora {

class PlaybackAnalytics;

// The analytics identity of one playback: begun when the user picks an item, carried in the
// PlaybackRequest, and then exactly one of admitted into the player's measurement, failed or
// ended (the store sees to "exactly one"). Every call and every event it emits is bound to the
// consent epoch in force at the start, so a playback that outlives a consent change reports
// nothing. Events go through `emit`, which the facade points at the policy.
struct PlaybackAnalyticsContext {
  UUID id;                 // drawn anew for each context
  double startedAt = 0;    // milliseconds of system uptime when the user picked the item
  std::int64_t epoch = 0;  // analytics consent epoch in force

  // No context when analytics is off or `startedAt` is negative, infinite or NaN (zero is a
  // valid start).
  static std::optional<PlaybackAnalyticsContext> make(double startedAt, std::int64_t epoch,
                                                      bool enabled);

  // make(), then "playback_request" with the item parameters.
  static std::optional<PlaybackAnalyticsContext> begin(const AnalyticsParameters& item,
                                                       double startedAt, std::int64_t epoch,
                                                       bool enabled, const AnalyticsEmit& emit);

  // The measurement of the playback, timed from `startedAt` and without a second request
  // event; nothing when analytics is off or the epoch moved on.
  std::shared_ptr<PlaybackAnalytics> admit(const AnalyticsParameters& item, std::int64_t epoch,
                                           bool enabled, AnalyticsEmit emit) const;

  // The playback never reached the player: "playback_error" then "playback_end" (watch_ms 0)
  // for fail(), only "playback_end" for end(); both carry the reason. Nothing when analytics
  // is off or the epoch moved on.
  void fail(const AnalyticsParameters& item, std::int64_t epoch, bool enabled,
            std::string_view reason, const AnalyticsEmit& emit) const;
  void end(const AnalyticsParameters& item, std::int64_t epoch, bool enabled,
           std::string_view reason, const AnalyticsEmit& emit) const;

  friend bool operator==(const PlaybackAnalyticsContext&,
                         const PlaybackAnalyticsContext&) = default;
};

}  // namespace velmora
