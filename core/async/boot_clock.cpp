/*
 * Supplies only the time reading; the rest comes from SystemClock unchanged.
 */
#include "core/async/boot_clock.h"

#include <time.h>

namespace velmora {

double BootClock::now() const {
  return posixClockSeconds(CLOCK_BOOTTIME);
}

}  // namespace velmora
