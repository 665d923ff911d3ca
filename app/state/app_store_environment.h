#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QUrl>

#include "app/state/store_analytics.h"
#include "core/async/clock.h"
#include "core/platform/user_defaults.h"

namespace velmora {

// What the store needs besides the repository. The application passes the real services;
// tests pass a manual clock, memory defaults and recorders.
struct AppStoreEnvironment {
  // The store's timers (start-up watchdog, refresh loop, search pause) run on it, and the
  // playback preparation is timed on it. Default: the uptime clock.
  std::shared_ptr<Clock> clock;
  // Calendar time (a Date): stream expiry, programme-guide deadlines, the discovery day.
  // Default: the wall clock.
  std::shared_ptr<Clock> wallClock;
  // Where the repository keeps the saved viewer per account ("active-viewer.<account id>").
  // Default: none, so no saved viewer.
  std::shared_ptr<UserDefaults> defaults;
  // "https://<web host>" of the service's web site (service links); default: the compiled one.
  std::string webBaseURL;
  // Opens a URL in the default browser; headless default: nothing.
  std::function<void(const QUrl&)> openURL;
  // Reading of the trial countdown clock; default: TrialMonotonicClock::now.
  std::function<double()> trialClock;

  // Analytics. Default: the process-wide facade, or, when `analyticsEvent` is given, the two
  // functions below in its place: the current consent epoch (default 0) and an event sink by
  // name (an event carrying an epoch is dropped by the sink when consent changed since).
  std::shared_ptr<StoreAnalytics> analytics;
  std::function<int()> consentEpoch;
  std::function<void(std::string_view name, std::optional<int> epoch)> analyticsEvent;

  // Fills every unset member with its default.
  AppStoreEnvironment completed() &&;
};

}  // namespace velmora
