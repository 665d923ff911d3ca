#pragma once

#include <functional>
#include <memory>

namespace velmora {

// A pending wake-up of a Clock. Destroying it disarms it: once the destructor has returned the
// wake-up is neither running nor will it run.
class ClockAlarm {
 public:
  virtual ~ClockAlarm() = default;
};

// A source of time in seconds, injected wherever time is read or waited for, so tests can drive
// it (ManualClock). What the seconds count from depends on the clock.
class Clock {
 public:
  virtual ~Clock() = default;

  virtual double now() const = 0;

  // Calls `wake` once now() has reached `deadline` (at once when it already has). Call it from
  // a thread that runs an event loop. `wake` may run on another thread (ManualClock calls it from
  // the thread that advances the clock, holding its lock): it must be cheap, must not throw and
  // must not call into the clock — post the real work elsewhere.
  virtual std::unique_ptr<ClockAlarm> schedule(double deadline, std::function<void()> wake) = 0;
};

}  // namespace velmora
