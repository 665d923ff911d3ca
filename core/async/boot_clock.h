#pragma once

#include "core/async/system_clock.h"

namespace velmora {

// Seconds since boot including time spent suspended (CLOCK_BOOTTIME), so a countdown on it
// keeps running while the machine sleeps and cannot be reset by setting the system time. A
// sleep on it is timed on the monotonic clock: one that spans a suspend ends late, never early.
class BootClock final : public SystemClock {
 public:
  double now() const override;
};

}  // namespace velmora
