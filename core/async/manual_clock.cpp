#include "core/async/manual_clock.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace velmora {

class ManualClock::Alarm final : public ClockAlarm {
 public:
  Alarm(ManualClock& clock, std::uint64_t serial) : clock_(clock), serial_(serial) {}
  ~Alarm() override { clock_.disarm(serial_); }

 private:
  ManualClock& clock_;
  std::uint64_t serial_;
};

ManualClock::~ManualClock() {
  assert(alarms_.empty() && "a sleep outlived its ManualClock");
}

double ManualClock::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void ManualClock::advance(double seconds) {
  assert(seconds >= 0);
  step(seconds);
}

void ManualClock::step(double seconds) {
  std::lock_guard lock(mutex_);
  now_ += seconds;
  std::vector<std::map<std::uint64_t, Entry>::iterator> due;
  for (auto it = alarms_.begin(); it != alarms_.end(); ++it) {
    if (it->second.deadline <= now_) due.push_back(it);
  }
  // Serials grow, so a stable sort by deadline keeps ties in scheduling order.
  std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
    return a->second.deadline < b->second.deadline;
  });
  // Wake-ups run under the lock: an alarm destroyed meanwhile on another thread waits for them,
  // so none runs after its alarm is gone. They only post events and never call back in here.
  for (auto it : due) {
    it->second.wake();
    alarms_.erase(it);
  }
}

std::size_t ManualClock::pendingAlarms() const {
  std::lock_guard lock(mutex_);
  return alarms_.size();
}

std::unique_ptr<ClockAlarm> ManualClock::schedule(double deadline, std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  const std::uint64_t serial = nextSerial_++;
  if (deadline <= now_) {
    wake();
  } else {
    alarms_.emplace(serial, Entry{deadline, std::move(wake)});
  }
  return std::make_unique<Alarm>(*this, serial);
}

void ManualClock::disarm(std::uint64_t serial) {
  std::lock_guard lock(mutex_);
  alarms_.erase(serial);
}

}  // namespace velmora
