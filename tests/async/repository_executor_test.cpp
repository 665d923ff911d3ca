/*
 * Drives a RepositoryExecutor from the main thread and checks where calls, their results and their
 * exceptions end up. Work goes in through run(), and finish() brings its outcome back as a value,
 * an error or a cancellation. Where a test needs a call to pause, the coroutine sleeps on a
 * ManualClock and the main thread wakes it by advancing that clock, so the order of steps does not
 * hang on real time. Plain containers are shared between the two threads without a lock, which
 * holds because the main thread reads them after the runs that write them have finished.
 */
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QThread>

#include "async_test_support.h"
#include "core/async/manual_clock.h"
#include "core/async/repository_executor.h"
#include "core/async/sleep.h"
#include "core/model/velmora_error.h"

namespace velmora {
namespace {

using testing::finish;
using testing::settle;

// run() is the only crossing: nothing public moves a caller's own frame to the executor.
template <typename E>
concept MovesTheCallerOver = requires(const E& e) {
  e.hop();
};
// Checked at compile time: giving the executor a public hop() that takes no arguments and works on
// a const object stops this file from building.
static_assert(!MovesTheCallerOver<RepositoryExecutor>);

// A coroutine given to run() stays on the executor across its own suspensions (here one woken
// from the main thread), while the caller stays on its thread throughout.
TEST(RepositoryExecutor, RunKeepsTheCallOnTheExecutorAndTheCallerAtHome) {
  RepositoryExecutor executor;
  ManualClock clock;
  std::vector<QThread*> inCall;  // written on the executor, read after the run has ended
  std::vector<QThread*> inCaller;
  auto trip = [&]() -> QCoro::Task<void> {
    inCaller.push_back(QThread::currentThread());
    auto call = [&]() -> QCoro::Task<void> {
      inCall.push_back(QThread::currentThread());
      co_await sleepUntil(clock, 1, {});
      inCall.push_back(QThread::currentThread());
    };
    // The lambda is moved into run() because a coroutine lambda reads its captures through the
    // lambda object, even after a suspension. The second push_back therefore needs that object to
    // be alive still.
    co_await executor.run(std::move(call));
    inCaller.push_back(QThread::currentThread());
  };
  // The task starts at once and runs on this thread up to the co_await in trip(). The loop below
  // then waits until the executor has armed the sleep. Advancing sooner could let the deadline of
  // 1 pass first, and the call would never be seen to suspend.
  auto running = trip();
  while (clock.pendingAlarms() == 0) QThread::yieldCurrentThread();
  clock.advance(1);
  finish(std::move(running));
  QThread* main = QThread::currentThread();
  EXPECT_NE(executor.thread(), main);
  // Two equal entries, one from before the sleep and one from after it, show that a wake-up sent
  // by the main thread does not carry the coroutine over to it.
  EXPECT_EQ(inCall, (std::vector<QThread*>{executor.thread(), executor.thread()}));
  EXPECT_EQ(inCaller, (std::vector<QThread*>{main, main}));
  EXPECT_EQ(executor.context()->thread(), executor.thread());
}

// Puts the thread check into the result: 42 on the executor, -1 anywhere else.
QCoro::Task<int> answerOnExecutor(const RepositoryExecutor& executor) {
  co_return executor.isCurrent() ? 42 : -1;
}

TEST(RepositoryExecutor, RunCallsOnTheExecutorAndResumesTheCallerAtHome) {
  RepositoryExecutor executor;
  QThread* main = QThread::currentThread();
  QThread* resumedOn = nullptr;
  // A plain call, a coroutine, a call without result and a move-only result.
  auto plain = [&]() -> QCoro::Task<int> {
    int v = co_await executor.run([&] { return executor.isCurrent() ? 1 : -1; });
    resumedOn = QThread::currentThread();
    co_return v;
  };
  EXPECT_EQ(finish(plain()).value, 1);
  EXPECT_EQ(resumedOn, main);

  // The callable returns a task, yet the outcome holds the int 42: run() awaits the inner task
  // instead of handing it back.
  EXPECT_EQ(finish(executor.run([&] { return answerOnExecutor(executor); })).value, 42);

  bool ran = false;
  EXPECT_TRUE(finish(executor.run([&] { ran = executor.isCurrent(); })).value);
  EXPECT_TRUE(ran);

  // A unique_ptr cannot be copied, so this compiles only if the result is moved the whole way
  // back.
  auto owned = finish(executor.run([] { return std::make_unique<std::string>("moved"); }));
  // Tests first that the run gave a value, then that the pointer is not null. It must be an ASSERT
  // because the next line dereferences both.
  ASSERT_TRUE(owned.value && *owned.value);
  EXPECT_EQ(**owned.value, "moved");

  // A move-only callable hands what it owns to the executor.
  auto handed = finish(executor.run([p = std::make_unique<int>(5)] { return *p; }));
  EXPECT_EQ(handed.value, 5);
}

// One way for a call to fail. The function starts the run and returns its task, and the flag
// chooses whether the test expects a cancellation or VelmoraError::limit.
struct ThrowCase {
  std::string name;
  std::function<QCoro::Task<int>(RepositoryExecutor&, ManualClock&)> call;
  bool cancellation;
};

class RunThrows : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(RunThrows, ExceptionReachesTheCallerOnItsThread) {
  RepositoryExecutor executor;
  ManualClock clock;
  auto task = GetParam().call(executor, clock);
  settle();
  // Matters to the case that sleeps until 1. The others end without the clock.
  clock.advance(1);
  const auto outcome = finish(std::move(task));
  if (GetParam().cancellation) {
    EXPECT_TRUE(outcome.cancelled());
    // A cancellation must keep its own type and not arrive turned into a VelmoraError.
    EXPECT_FALSE(outcome.errorAs<VelmoraError>());
  } else {
    EXPECT_EQ(outcome.errorAs<VelmoraError>(), VelmoraError(VelmoraError::limit));
  }
  // No failure may leave an alarm behind on the clock, not even a sleep that was cancelled.
  EXPECT_EQ(clock.pendingAlarms(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Throwers, RunThrows,
                         ::testing::Values(ThrowCase{"PlainCall",
                                                     [](RepositoryExecutor& e, ManualClock&) {
                                                       // The return type is spelled out because a lambda
                                                       // that only throws would deduce void, and the task
                                                       // would no longer be a Task<int>.
                                                       return e.run([]() -> int {
                                                         throw VelmoraError(VelmoraError::limit);
                                                       });
                                                     },
                                                     false},
                                           ThrowCase{"CoroutineBeforeSuspending",
                                                     [](RepositoryExecutor& e, ManualClock&) {
                                                       return e.run([]() -> QCoro::Task<int> {
                                                         throw VelmoraError(VelmoraError::limit);
                                                         // Never reached, but its presence makes the lambda a
                                                         // coroutine, so the exception travels inside the
                                                         // task. Without it the throw would leave the call
                                                         // directly, as in the case above.
                                                         co_return 0;
                                                       });
                                                     },
                                                     false},
                                           ThrowCase{"CoroutineAfterSuspending",
                                                     [](RepositoryExecutor& e, ManualClock& clock) {
                                                       return e.run([&clock]() -> QCoro::Task<int> {
                                                         // An absolute deadline: the test may
                                                         // advance before this runs.
                                                         co_await sleepUntil(clock, 1, {});
                                                         throw VelmoraError(VelmoraError::limit);
                                                       });
                                                     },
                                                     false},
                                           ThrowCase{"CancellationStaysCancellation",
                                                     [](RepositoryExecutor& e, ManualClock& clock) {
                                                       return e.run([&clock]() -> QCoro::Task<int> {
                                                         std::stop_source stop;
                                                         // Requested before the sleep starts, so the sleep
                                                         // ends through its token. A relative sleep begun
                                                         // after the test's single advance would have no
                                                         // clock step left to wake it.
                                                         stop.request_stop();
                                                         co_await sleepFor(clock, 1,
                                                                           stop.get_token());
                                                         co_return 0;
                                                       });
                                                     },
                                                     true}),
                         [](const auto& info) { return info.param.name; });

TEST(RepositoryExecutor, OperationsRunOneAtATimeInTheOrderSubmitted) {
  RepositoryExecutor executor;
  std::vector<int> order;  // touched only on the executor
  std::vector<QCoro::Task<void>> calls;
  for (int i = 0; i < 100; ++i) {
    // The index is captured by value because the loop moves on while earlier calls are still
    // queued. A call on the wrong thread adds nothing, so the comparison below fails on a missing
    // number.
    calls.push_back(executor.run([&, i] {
      if (executor.isCurrent()) order.push_back(i);
    }));
  }
  // All 100 calls must have ended before this thread may read the vector they fill.
  for (auto& c : calls) finish(std::move(c));
  std::vector<int> expected(100);
  for (int i = 0; i < 100; ++i) expected[i] = i;
  EXPECT_EQ(order, expected);
}

TEST(RepositoryExecutor, OtherOperationsRunOnlyWhileOneIsSuspended) {
  RepositoryExecutor executor;
  ManualClock clock;
  std::vector<std::string> log;  // touched only on the executor
  auto slow = executor.run([&]() -> QCoro::Task<void> {
    log.push_back("slow: before");
    co_await sleepFor(clock, 1, {});
    log.push_back("slow: after");
  });
  // Submitted later, so it runs after the slow one has reached its suspension.
  finish(executor.run([&] { log.push_back("quick"); }));
  // By now the slow call has armed its sleep, so one step reaches its deadline. With a relative
  // sleep, advancing before it was armed would put the deadline one step further on, and nothing
  // would wake it.
  clock.advance(1);
  finish(std::move(slow));
  EXPECT_EQ(log, (std::vector<std::string>{"slow: before", "quick", "slow: after"}));
}

TEST(RepositoryExecutor, RunFromTheExecutorItselfResumesThere) {
  RepositoryExecutor executor;
  auto outcome = finish(executor.run([&]() -> QCoro::Task<bool> {
    // Awaiting suspends the outer call and does not block the thread, which stays free for the
    // inner call.
    const int inner = co_await executor.run([] { return 3; });
    co_return inner == 3 && executor.isCurrent();
  }));
  // Compared with true on purpose: the value is an optional, and a plain truth test would also
  // pass for one that holds false.
  EXPECT_EQ(outcome.value, true);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// After stop() nothing on the executor runs again: a coroutine asleep there when the loop ended
// stays asleep even when woken, and the last step runs on the executor's thread after the loop.
TEST(RepositoryExecutor, StopEndsTheLoopForGoodBeforeItsLastStep) {
  auto executor = std::make_unique<RepositoryExecutor>();
  ManualClock clock;
  // Atomic because the coroutine would set it on the executor while this thread reads it.
  std::atomic<bool> resumed = false;
  QThread* lastStepThread = nullptr;
  auto call = [&]() -> QCoro::Task<void> {
    co_await sleepUntil(clock, 1, {});
    resumed = true;
  };
  // Kept but never passed to finish(): the call cannot end once the loop is gone, so waiting for
  // it would not return.
  auto running = testing::capture(executor->run(std::move(call)));
  while (clock.pendingAlarms() == 0) QThread::yieldCurrentThread();
  // Fetched while the executor still runs, so the check below does not depend on what a stopped
  // one reports.
  QThread* const executorThread = executor->thread();
  executor->stop([&] {
    clock.advance(1);  // the wake-up is queued, never delivered
    lastStepThread = QThread::currentThread();
  });
  // Gives a wrongly delivered wake-up the chance to show itself before the flag is read.
  settle();
  EXPECT_EQ(lastStepThread, executorThread);
  EXPECT_FALSE(resumed);
  executor.reset();  // a second stop is nothing
  EXPECT_FALSE(resumed);
}

}  // namespace
}  // namespace velmora
