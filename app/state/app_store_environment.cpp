#include "app/state/app_store_environment.h"

#include "core/async/uptime_clock.h"
#include "core/model/trial_countdown.h"
#include "core/platform/endpoints.h"

namespace velmora {

AppStoreEnvironment AppStoreEnvironment::completed() && {
  if (!clock) clock = std::make_shared<UptimeClock>();
  if (webBaseURL.empty()) webBaseURL = Endpoints::fromBuildSettings().webBaseURL;
  if (!trialClock) trialClock = [] { return TrialMonotonicClock::now(); };
  if (!consentEpoch) consentEpoch = [] { return 0; };
  return std::move(*this);
}

}  // namespace velmora
