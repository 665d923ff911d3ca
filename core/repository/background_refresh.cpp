// Background reloads: one flight per key, never heard of by anybody, started only while
// refreshes are not paused and ended by the flight that was recorded.
#include <utility>

#include "core/repository/repository_actor.h"

namespace velmora {

void RepositoryActor::refreshInBackground(std::string key, std::uint64_t authGeneration,
                                          std::uint64_t sourceGeneration, std::string scope,
                                          BackgroundReload reload) {
  State& s = *state_;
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

QCoro::Task<void> RepositoryActor::runBackgroundRefresh(BackgroundRun run, std::stop_token stop) {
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
  State& s = *state_;
  if (const auto found = s.background.find(run.key);
      found != s.background.end() && found->second.id == run.id) {
    s.background.erase(found);
  }
}

}  // namespace velmora
