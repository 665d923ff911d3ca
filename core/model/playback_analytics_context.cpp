/*
 * Ties a playback's analytics to the consent epoch stored when its context was made. begin() emits
 * the request event; later calls act only while analytics is enabled and the epoch passed in
 * equals the stored one. admit() hands the start time to a measurement object, whereas fail() and
 * end() emit the closing events themselves. The context keeps no record of these calls, so a
 * repeated call emits its events again.
 */
#include "core/model/playback_analytics_context.h"

#include <cmath>
#include <string>
#include <utility>

#include "core/analytics/playback_analytics.h"

namespace velmora {

std::optional<PlaybackAnalyticsContext> PlaybackAnalyticsContext::make(double startedAt,
                                                                       std::int64_t epoch,
                                                                       bool enabled) {
  // The finite check is needed beside the comparison: NaN and positive infinity would both pass
  // `startedAt < 0` as not negative.
  if (!enabled || !std::isfinite(startedAt) || startedAt < 0) return std::nullopt;
  return PlaybackAnalyticsContext{UUID::random(), startedAt, epoch};
}

std::optional<PlaybackAnalyticsContext> PlaybackAnalyticsContext::begin(
    const AnalyticsParameters& item, double startedAt, std::int64_t epoch, bool enabled,
    const AnalyticsEmit& emit) {
  auto context = make(startedAt, epoch, enabled);
  // An empty `emit` drops only the event; the context is still returned.
  if (context && emit) emit("playback_request", item);
  return context;
}

std::shared_ptr<PlaybackAnalytics> PlaybackAnalyticsContext::admit(const AnalyticsParameters& item,
                                                                   std::int64_t epoch, bool enabled,
                                                                   AnalyticsEmit emit) const {
  if (!enabled || epoch != this->epoch) return nullptr;
  return std::make_shared<PlaybackAnalytics>(item, startedAt, /*requestAlreadyEmitted=*/true,
                                             std::move(emit));
}

namespace {

// Works on its own copy of the parameters, so fail() can build two events from one item. A
// "reason" already present is replaced, and `watched` adds a zero watch time.
AnalyticsParameters withEnd(AnalyticsParameters item, std::string_view reason, bool watched) {
  item.insert_or_assign("reason", std::string(reason));
  if (watched) item.insert_or_assign("watch_ms", std::int64_t{0});
  return item;
}

}  // namespace

void PlaybackAnalyticsContext::fail(const AnalyticsParameters& item, std::int64_t epoch,
                                    bool enabled, std::string_view reason,
                                    const AnalyticsEmit& emit) const {
  if (!enabled || epoch != this->epoch || !emit) return;
  // The error goes out first and without "watch_ms"; only the end event carries it.
  emit("playback_error", withEnd(item, reason, false));
  emit("playback_end", withEnd(item, reason, true));
}

void PlaybackAnalyticsContext::end(const AnalyticsParameters& item, std::int64_t epoch,
                                   bool enabled, std::string_view reason,
                                   const AnalyticsEmit& emit) const {
  if (!enabled || epoch != this->epoch || !emit) return;
  emit("playback_end", withEnd(item, reason, true));
}

}  // namespace velmora
