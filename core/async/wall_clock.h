#pragma once

#include "core/async/system_clock.h"
#include "core/model/date.h"

namespace velmora {

// Calendar time: seconds since 2001-01-01 00:00:00 UTC (a Date). It may jump when the system
// time is set; a sleep on it is timed on the monotonic clock and re-checked when it ends, so a
// forward jump makes it end late rather than early.
class WallClock final : public SystemClock {
 public:
  Date now() const override;
};

}  // namespace velmora
