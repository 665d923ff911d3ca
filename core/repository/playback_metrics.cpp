// Start-up and stall timings of playbacks, reported once and forgotten.
#include <utility>

#include "core/repository/playback_metric_body.h"
#include "core/repository/repository_actor.h"

namespace velmora {

QCoro::Task<void> LibraryArea::sendPlaybackMetric(MediaKind kind,
                                                  std::optional<std::int64_t> startup,
                                                  std::optional<std::int64_t> engine,
                                                  std::optional<std::int64_t> stall) {
  assertOnExecutor();
  std::optional<nlohmann::json> body = playbackMetricBody(kind, startup, engine, stall);
  if (!body) co_return;
  try {
    co_await authorizedJSON("/me/playback-metrics", "POST", std::move(body));
  } catch (...) {
    // A timing that cannot be reported is dropped: it is not worth a retry or a message.
  }
}

}  // namespace velmora
