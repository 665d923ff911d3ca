/*
 * Fills the gaps in a store's environment in one pass, keeping what the caller set; an empty
 * string or function counts as unset.
 */
#include "app/state/app_store_environment.h"

#include "app/state/facade_analytics.h"
#include "core/async/uptime_clock.h"
#include "core/async/wall_clock.h"
#include "core/model/trial_countdown.h"
#include "core/platform/endpoints.h"

namespace velmora {

AppStoreEnvironment AppStoreEnvironment::completed() && {
  if (!clock) clock = std::make_shared<UptimeClock>();
  if (!wallClock) wallClock = std::make_shared<WallClock>();
  if (webBaseURL.empty()) webBaseURL = Endpoints::fromBuildSettings().webBaseURL;
  if (!trialClock) trialClock = [] { return TrialMonotonicClock::now(); };
  if (!consentEpoch) consentEpoch = [] { return 0; };
  if (!analytics) {
    // The process-wide facade, unless the two stand-in functions were given.
    if (analyticsEvent) {
      // consentEpoch got its default above, so the function handed over here is never empty.
      analytics = std::make_shared<FunctionAnalytics>(consentEpoch, analyticsEvent);
    } else {
      analytics = std::make_shared<FacadeAnalytics>();
    }
  }
  // *this is an lvalue even in an && method; without the move the members would be copied.
  return std::move(*this);
}

}  // namespace velmora
