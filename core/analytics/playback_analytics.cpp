/*
 * Turns timed engine samples into playback events, keeping its state between calls in the object.
 * Construction fixes the request time, firstFrame() opens the measured part, sample() adds up
 * watched time and reports buffering and milestones, and end() takes one last sample before it
 * closes. Until firstFrame() has run, sample() only moves the time base, so waiting for the start
 * counts neither as watching nor as buffering.
 */
#include "core/analytics/playback_analytics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace velmora {
namespace {

constexpr std::array<int, 3> kMilestones = {25, 50, 75};

// Whole milliseconds of a span clamped to [0, maximum]; a NaN span counts as 0.
std::int64_t wholeMilliseconds(double span, double maximum) {
  if (!(span > 0)) return 0;
  return static_cast<std::int64_t>(std::min(span, maximum));
}

}  // namespace

PlaybackAnalytics::PlaybackAnalytics(AnalyticsParameters item, double now,
                                     bool requestAlreadyEmitted, AnalyticsEmit emit)
    : item_(std::move(item)), emit_(std::move(emit)), requested_(now), last_(now) {
  if (!requestAlreadyEmitted) send("playback_request", {});
}

void PlaybackAnalytics::send(std::string_view name, AnalyticsParameters extra) const {
  if (!emit_) return;
  AnalyticsParameters parameters = item_;
  // On an equal key the event's own value replaces the item's.
  for (auto& [key, value] : extra) parameters.insert_or_assign(key, std::move(value));
  emit_(name, parameters);
}

void PlaybackAnalytics::firstFrame(double now, std::optional<std::int64_t> engineMS) {
  if (started_ || ended_) return;
  started_ = true;
  last_ = now;
  const std::int64_t startup = wholeMilliseconds(now - requested_, kMaximumMilliseconds);
  AnalyticsParameters extra{{"startup_ms", startup}};
  if (engineMS) {
    // With a start-up of 700 ms, an engine time of 900 becomes 700 and one of -5 becomes 0.
    const std::int64_t engine = std::min(*engineMS, startup);
    extra.emplace("engine_ms", engine < 1 ? std::int64_t{0} : engine);
  }
  send("video_start", std::move(extra));
}

void PlaybackAnalytics::sample(double now, double position, double duration, bool playing,
                               bool buffering) {
  if (!std::isfinite(now) || ended_) return;
  const bool playingNow = playing && !buffering;
  if (!started_) {
    last_ = now;
    wasPlaying_ = playingNow;
    return;
  }

  // The step belongs to the state of the previous sample, so this runs before wasPlaying_ is
  // replaced. Playing samples at 1000 and 1500 add 500 ms; a gap of ten seconds adds 2000.
  if (wasPlaying_) {
    watch_ += std::clamp(now - last_, 0.0, kMaximumWatchStepMilliseconds);
  }
  last_ = now;
  wasPlaying_ = playingNow;
  if (buffering && !bufferStarted_) {
    bufferStarted_ = now;
  } else if (!buffering && bufferStarted_) {
    const std::int64_t buffered = wholeMilliseconds(now - *bufferStarted_, kMaximumMilliseconds);
    bufferStarted_.reset();
    send("playback_buffer", {{"buffer_ms", buffered}});
  }

  if (!std::isfinite(duration) || duration <= 0 || !std::isfinite(position) || position < 0) {
    return;
  }
  const double percent = position / duration * 100;
  for (int milestone : kMilestones) {
    // A jump to 60 % sends 25 and 50 together, and seeking back repeats neither.
    if (percent >= milestone && milestones_.insert(milestone).second) {
      send("video_progress", {{"progress_percent", std::int64_t{milestone}}});
    }
  }
}

void PlaybackAnalytics::end(double now, std::string_view reason, bool complete) {
  if (ended_) return;
  // This must come before ended_ is set, or sample() would return at once. Not buffering closes a
  // running buffering period, and the zero duration skips the milestones.
  sample(now, 0, 0, false, false);
  ended_ = true;
  if (complete && started_) send("video_complete", {});
  send("playback_end", {{"watch_ms", wholeMilliseconds(watch_, kMaximumMilliseconds)},
                        {"reason", std::string(reason)}});
}

}  // namespace velmora
