// Background reloads: one flight per key, never heard of by anybody, started only while
// refreshes are not paused and ended by the flight that was recorded.
#include <utility>

#include "core/repository/background_refreshes.h"

namespace velmora {

void BackgroundRefreshes::refreshInBackground(std::string key, std::uint64_t authGeneration,
                                              std::uint64_t sourceGeneration, std::string scope,
                                              BackgroundReload reload) {
  Fields& s = fields_;
  if (configuration_.wallClock->now() < s.optionalPausedUntil) return;
  if (s.background.contains(key)) return;
  BackgroundFlight flight;
  BackgroundRun run{
      key, flight.id, authGeneration, sourceGeneration, std::move(scope), std::move(reload)};
  flight.task = SharedTask<void>::start([this, run = std::move(run)](std::stop_token stop) {
    return runBackgroundRefresh(run, std::move(stop));
  });
  s.background.emplace(std::move(key), std::move(flight));
}

void BackgroundRefreshes::cancel(const std::string& key) {
  Fields& s = fields_;
  if (const auto found = s.background.find(key); found != s.background.end()) {
    found->second.task.cancel();
    s.background.erase(found);
  }
}

void BackgroundRefreshes::cancelAll() {
  Fields& s = fields_;
  for (const auto& [name, flight] : s.background) flight.task.cancel();
  s.background.clear();
}

void BackgroundRefreshes::pauseUntil(Date until) {
  cancelAll();
  fields_.optionalPausedUntil = until;
}

QCoro::Task<void> BackgroundRefreshes::runBackgroundRefresh(BackgroundRun run,
                                                            std::stop_token stop) {
  bool current = true;
  try {
    ensureCurrent(run.authGeneration, run.sourceGeneration, run.scope, stop);
  } catch (...) {
    current = false;
  }
  if (current) {
    try {
      co_await run.reload(stop);
    } catch (...) {
      // Nobody hears of a refresh: what it meant to replace stays as the failure left it.
    }
  }
  Fields& s = fields_;
  if (const auto found = s.background.find(run.key);
      found != s.background.end() && found->second.id == run.id) {
    s.background.erase(found);
  }
}

}  // namespace velmora
