#pragma once

#include "core/async/system_clock.h"

namespace velmora {

// Seconds of system uptime (CLOCK_MONOTONIC): never jumps, stops while the machine sleeps.
class UptimeClock final : public SystemClock {
 public:
  double now() const override;
};

}  // namespace velmora
