#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <stop_token>
#include <string>

#include <QCoro/QCoroTask>

#include "core/model/date.h"
#include "core/model/uuid.h"
#include "core/repository/repository_area.h"
#include "core/repository/repository_records.h"

namespace velmora {

// The background reloads of the catalogue and library areas: one flight per key, never heard
// of by anybody, started only while refreshes are not paused.
class BackgroundRefreshes : public RepositoryArea {
 public:
  explicit BackgroundRefreshes(RepositoryActor& actor) : RepositoryArea(actor) {}

  // One background reload under `key` (the flights' key), unless one is recorded or refreshes
  // are paused; `reload` runs only while the source is still current, and its failures are
  // dropped. Never suspends.
  using BackgroundReload = std::function<QCoro::Task<void>(std::stop_token)>;
  void refreshInBackground(std::string key, std::uint64_t authGeneration,
                           std::uint64_t sourceGeneration, std::string scope,
                           BackgroundReload reload);
  // Stops the reload recorded under `key`, if any.
  void cancel(const std::string& key);
  // Stops every reload (a source reset).
  void cancelAll();
  // Stops every reload and starts none before `until`.
  void pauseUntil(Date until);

 private:
  friend struct BackgroundRefreshesProbe;  // tests

  struct BackgroundRun {
    std::string key;
    UUID id;
    std::uint64_t authGeneration = 0;
    std::uint64_t sourceGeneration = 0;
    std::string scope;
    BackgroundReload reload;
  };
  QCoro::Task<void> runBackgroundRefresh(BackgroundRun run, std::stop_token stop);

  struct Fields {
    std::map<std::string, BackgroundFlight> background;
    Date optionalPausedUntil = kDistantPast;
  };
  Fields fields_;
};

}  // namespace velmora
