#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QThread>
#include <QTimer>

#include "async_test_support.h"
#include "core/async/boot_clock.h"
#include "core/async/manual_clock.h"
#include "core/async/sleep.h"
#include "core/async/uptime_clock.h"
#include "core/async/wall_clock.h"

namespace velmora {
namespace {

using testing::finish;
using testing::settle;

constexpr int kNever = -1;

struct SleepCase {
  std::string name;
  double delay;
  std::vector<double> advances;
  int wakesAfter;  // number of advances after which the sleep has ended; kNever: it has not
};

class ManualSleep : public ::testing::TestWithParam<SleepCase> {};

TEST_P(ManualSleep, EndsExactlyWhenTheDeadlineIsReached) {
  const SleepCase& c = GetParam();
  ManualClock clock(1000);
  std::stop_source stop;
  auto sleep = sleepFor(clock, c.delay, stop.get_token());
  settle();
  EXPECT_EQ(sleep.isReady(), c.wakesAfter == 0) << "before any advance";
  for (std::size_t i = 0; i < c.advances.size(); ++i) {
    clock.advance(c.advances[i]);
    settle();
    const bool shouldBeDone = c.wakesAfter != kNever && int(i) + 1 >= c.wakesAfter;
    EXPECT_EQ(sleep.isReady(), shouldBeDone) << "after advance " << i + 1;
  }
  if (c.wakesAfter == kNever) stop.request_stop();
  const auto outcome = finish(std::move(sleep));
  EXPECT_EQ(outcome.cancelled(), c.wakesAfter == kNever);
  EXPECT_EQ(clock.pendingAlarms(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Delays, ManualSleep,
    ::testing::Values(SleepCase{"ZeroDoesNotSuspend", 0, {}, 0},
                      SleepCase{"NegativeDoesNotSuspend", -3, {}, 0},
                      SleepCase{"NaNDoesNotSuspend", std::nan(""), {}, 0},
                      SleepCase{"JustShortOfTheDeadlineSleepsOn", 5, {4.999, 0.001}, 2},
                      SleepCase{"PastTheDeadlineWakes", 5, {10}, 1},
                      SleepCase{"InSteps", 5, {1, 1, 1, 1, 1, 1}, 5},
                      SleepCase{"InfinityOnlyEndsByCancellation",
                                std::numeric_limits<double>::infinity(),
                                {1e12},
                                kNever}),
    [](const auto& info) { return info.param.name; });

TEST(ManualSleepCancellation, StopRequestEndsTheSleepAtOnceAndWithdrawsItsAlarm) {
  ManualClock clock;
  std::stop_source stop;
  auto sleep = sleepFor(clock, 60, stop.get_token());
  settle();
  ASSERT_FALSE(sleep.isReady());
  EXPECT_EQ(clock.pendingAlarms(), 1u);

  stop.request_stop();
  settle();
  EXPECT_TRUE(sleep.isReady()) << "no advance needed";
  EXPECT_TRUE(finish(std::move(sleep)).cancelled());
  EXPECT_EQ(clock.pendingAlarms(), 0u);
}

TEST(ManualSleepCancellation, TokenRequestedBeforehandThrowsWithoutSuspending) {
  ManualClock clock;
  std::stop_source stop;
  stop.request_stop();
  for (double delay : {0.0, 5.0}) {
    auto sleep = sleepFor(clock, delay, stop.get_token());
    EXPECT_TRUE(sleep.isReady());
    EXPECT_TRUE(finish(std::move(sleep)).cancelled()) << delay;
  }
  EXPECT_EQ(clock.pendingAlarms(), 0u);
}

TEST(ManualSleepCancellation, StopRequestedAfterTheDeadlineButBeforeResumingWins) {
  ManualClock clock;
  std::stop_source stop;
  auto sleep = sleepFor(clock, 5, stop.get_token());
  clock.advance(5);  // the wake-up is posted, not yet delivered
  stop.request_stop();
  EXPECT_TRUE(finish(std::move(sleep)).cancelled());
}

TEST(ManualSleepCancellation, StopFromAnotherThreadResumesOnTheSleepingThread) {
  ManualClock clock;
  std::stop_source stop;
  QThread* resumedOn = nullptr;
  auto sleeper = [&]() -> QCoro::Task<void> {
    try {
      co_await sleepFor(clock, 60, stop.get_token());
    } catch (const CancellationError&) {
      resumedOn = QThread::currentThread();
    }
  };
  auto task = sleeper();
  std::thread([&] { stop.request_stop(); }).join();
  finish(std::move(task));
  EXPECT_EQ(resumedOn, QThread::currentThread());
}

TEST(ManualClockWakeOrder, OneAdvanceWakesSleepersEarliestDeadlineFirst) {
  ManualClock clock;
  std::vector<int> order;
  auto sleeper = [&](double delay, int label) -> QCoro::Task<void> {
    co_await sleepFor(clock, delay, {});
    order.push_back(label);
  };
  auto a = sleeper(3, 3);
  auto b = sleeper(1, 1);
  auto c = sleeper(2, 2);
  auto d = sleeper(2, 22);
  auto late = sleeper(9, 9);
  clock.advance(5);
  settle();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 22, 3}));
  EXPECT_EQ(clock.pendingAlarms(), 1u);
  clock.advance(4);
  finish(std::move(late));
  EXPECT_EQ(order.back(), 9);
}

struct RealClockCase {
  std::string name;
  std::function<std::unique_ptr<Clock>()> make;
};

class RealClockSleep : public ::testing::TestWithParam<RealClockCase> {};

TEST_P(RealClockSleep, SleepsAtLeastTheDelay) {
  auto clock = GetParam().make();
  const double start = clock->now();
  EXPECT_FALSE(finish(sleepFor(*clock, 0.05, {})).error);
  // Timers round up to whole milliseconds; a small allowance covers reading the clock.
  EXPECT_GE(clock->now() - start, 0.05 - 1e-3);
}

TEST_P(RealClockSleep, CancellationDoesNotWaitForTheDelay) {
  auto clock = GetParam().make();
  UptimeClock uptime;
  const double start = uptime.now();
  std::stop_source stop;
  QTimer::singleShot(10, [&] { stop.request_stop(); });
  EXPECT_TRUE(finish(sleepFor(*clock, 3600, stop.get_token())).cancelled());
  EXPECT_LT(uptime.now() - start, 600);  // far below the hour, generous for slow CI
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, RealClockSleep,
    ::testing::Values(RealClockCase{"Wall", [] { return std::make_unique<WallClock>(); }},
                      RealClockCase{"Uptime", [] { return std::make_unique<UptimeClock>(); }},
                      RealClockCase{"Boot", [] { return std::make_unique<BootClock>(); }}),
    [](const auto& info) { return info.param.name; });

TEST(RealClocks, ReadTheirSources) {
  WallClock wall;
  const double unixNow = QDateTime::currentMSecsSinceEpoch() / 1000.0;
  EXPECT_NEAR(wall.now(), unixNow - 978307200.0, 5.0) << "seconds since 2001-01-01 UTC";

  UptimeClock uptime;
  BootClock boot;
  const double up1 = uptime.now();
  const double boot1 = boot.now();
  const double up2 = uptime.now();
  EXPECT_LE(up1, up2);
  EXPECT_GT(up1, 0);
  // Boot time counts everything uptime counts, plus time spent suspended.
  EXPECT_GE(boot1, up1 - 1e-3);
}

}  // namespace
}  // namespace velmora
