#pragma once

#include "core/async/clock.h"

namespace velmora {

// Base of the real clocks: waits with a QTimer on the scheduling thread and, when it fires,
// re-reads now() and waits again if the deadline is not reached yet (a timer runs on the
// monotonic clock, which need not agree with the clock being waited on).
class SystemClock : public Clock {
 public:
  std::unique_ptr<ClockAlarm> schedule(double deadline, std::function<void()> wake) override;
};

// Reads a POSIX clock (CLOCK_REALTIME, CLOCK_MONOTONIC, ...) in seconds.
double posixClockSeconds(int clockID);

}  // namespace velmora
