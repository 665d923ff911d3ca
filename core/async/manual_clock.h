#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "core/async/clock.h"

namespace velmora {

// A clock for tests: time moves only when advance() is called. Safe to use from several
// threads. It must outlive every sleep scheduled on it.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double start = 0) : now_(start) {}
  ~ManualClock() override;

  double now() const override;

  // Moves time forward by `seconds` (not negative) and wakes every sleeper whose deadline has
  // been reached, earliest deadline first (ties in the order they were scheduled). Sleepers
  // resume later, from their own threads' event loops.
  void advance(double seconds);

  // Moves time by `seconds` either way, as a wall clock does when it is set by hand or by time
  // synchronisation; wakes the sleepers whose deadline has been reached, as advance() does.
  void step(double seconds);

  // Number of armed wake-ups: lets a test see that a sleep has started or has been withdrawn.
  std::size_t pendingAlarms() const;

  std::unique_ptr<ClockAlarm> schedule(double deadline, std::function<void()> wake) override;

 private:
  class Alarm;
  struct Entry {
    double deadline;
    std::function<void()> wake;
  };

  void disarm(std::uint64_t serial);

  mutable std::mutex mutex_;
  double now_;
  std::uint64_t nextSerial_ = 0;
  std::map<std::uint64_t, Entry> alarms_;
};

}  // namespace velmora
