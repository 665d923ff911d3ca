#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

#include "core/analytics/analytics_parameters.h"

namespace velmora {

// The measurement of one playback attempt: start-up time to the first frame, buffering after
// the start, watched time, progress milestones (25, 50, 75 %), completion and the end with its
// reason. It never reads a clock: every call passes the current time as milliseconds of system
// uptime (the facade's uptimeMilliseconds(), i.e. CLOCK_MONOTONIC seconds × 1000). Events go
// out through `emit` with the item parameters added to each.
//
// The player feeds it from every engine sample and ends it once with one of the reasons
// "replaced", "completed" (the only one with complete = true), "access", "decoder" (every
// recovery give-up, whatever failed) or "closed". After end() every call does nothing.
// Created by VelmoraAnalytics::admitPlayback(); used on the UI thread only.
class PlaybackAnalytics {
 public:
  static constexpr double kMaximumMilliseconds = 86'400'000;  // one day
  static constexpr double kMaximumWatchStepMilliseconds = 2'000;

  // Sends "playback_request" unless the request event was already sent (the analytics context
  // sends it when the user picks the item, and its measurement starts at that moment).
  PlaybackAnalytics(AnalyticsParameters item, double now, bool requestAlreadyEmitted,
                    AnalyticsEmit emit);

  // The first frame: "video_start" with "startup_ms" and, when given, "engine_ms" (at most
  // the start-up time, 0 when below 1). Only the first call counts.
  void firstFrame(double now, std::optional<std::int64_t> engineMS = std::nullopt);

  // One engine sample; position and duration in seconds (a live stream has duration 0).
  void sample(double now, double position, double duration, bool playing, bool buffering);

  // Ends the measurement: the last watched step, a running buffering period, "video_complete"
  // when complete and started, then "playback_end" with "watch_ms" and "reason".
  void end(double now, std::string_view reason, bool complete);

  double requested() const { return requested_; }
  double last() const { return last_; }
  bool ended() const { return ended_; }

 private:
  void send(std::string_view name, AnalyticsParameters extra) const;

  AnalyticsParameters item_;
  AnalyticsEmit emit_;
  double requested_;
  double last_;
  double watch_ = 0;
  std::optional<double> bufferStarted_;
  bool started_ = false;
  bool ended_ = false;
  bool wasPlaying_ = false;
  std::set<int> milestones_;
};

}  // namespace velmora
