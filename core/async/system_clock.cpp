/*
 * Turns a deadline on a clock into one callback, using a QTimer that belongs to the returned
 * alarm. Each timeout leads back to arm(), which compares the deadline with the clock again and
 * either wakes or starts another wait. Destroying the alarm destroys the timer, which ends the
 * wait.
 */
#include "core/async/system_clock.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include <QTimer>

namespace velmora {
namespace {

class TimerAlarm final : public ClockAlarm {
 public:
  TimerAlarm(const Clock& clock, double deadline, std::function<void()> wake)
      : clock_(clock), deadline_(deadline), wake_(std::move(wake)) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { arm(); });
    // A deadline already reached calls wake here, before schedule() has returned the alarm.
    arm();
  }

 private:
  void arm() {
    const double remaining = deadline_ - clock_.now();
    // Negated so that a NaN remainder wakes at once.
    if (!(remaining > 0)) {
      wake_();
      return;
    }
    // Long waits are taken in steps of a day; a timer's interval is an int of milliseconds.
    constexpr double kMaxStep = 86'400'000.0;
    // Rounded up so 0.0004 s waits 1 ms, not 0.
    const double milliseconds = std::clamp(std::ceil(remaining * 1000.0), 1.0, kMaxStep);
    timer_.start(std::chrono::milliseconds(static_cast<long long>(milliseconds)));
  }

  const Clock& clock_;
  double deadline_;
  std::function<void()> wake_;
  QTimer timer_;
};

}  // namespace

std::unique_ptr<ClockAlarm> SystemClock::schedule(double deadline, std::function<void()> wake) {
  return std::make_unique<TimerAlarm>(*this, deadline, std::move(wake));
}

double posixClockSeconds(int clockID) {
  timespec ts{};
  clock_gettime(clockID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace velmora
