/*
 * Reads the realtime clock and converts Unix seconds to a Date.
 */
#include "core/async/wall_clock.h"

#include <time.h>

namespace velmora {

Date WallClock::now() const {
  return dateFromUnixSeconds(posixClockSeconds(CLOCK_REALTIME));
}

}  // namespace velmora
