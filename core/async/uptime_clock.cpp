/*
 * Feeds the inherited timer loop with readings of the monotonic clock.
 */
#include "core/async/uptime_clock.h"

#include <time.h>

namespace velmora {

double UptimeClock::now() const {
  return posixClockSeconds(CLOCK_MONOTONIC);
}

}  // namespace velmora
