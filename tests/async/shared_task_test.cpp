/*
 * Checks that a SharedTask runs one body for many waiters, and pins down when and where that body
 * begins, what the waiters receive and what a cancellation reaches. The usual path is to start a
 * body that sleeps on a ManualClock, attach waiters, let the event loop turn with settle(), then
 * advance the clock and read the outcomes through finish(). Two kinds of stop are kept apart:
 * cancel() requests the body's own token, while a token passed to wait() or waitOrLeave() concerns
 * that waiter alone. The last tests cover bodies that begin at once or on a worker thread.
 */
#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include <QThread>

#include "async_test_support.h"
#include "core/async/manual_clock.h"
#include "core/async/repository_executor.h"
#include "core/async/shared_task.h"
#include "core/async/sleep.h"
#include "core/model/velmora_error.h"

namespace velmora {
namespace {

using testing::finish;
using testing::Outcome;
using testing::settle;

// A shared body that sleeps on a manual clock until 5, so the test decides when it ends. The
// deadline is absolute because the body begins only from the event loop, which may be after the
// test has advanced the clock.
struct Fixture {
  ManualClock clock;
  // Counted when a body begins, so a body that is later cancelled counts too.
  int runs = 0;
  bool sawOwnStop = false;
  QThread* bodyThread = nullptr;

  // The body keeps a pointer to this fixture, so the fixture must stay in place until the body has
  // ended. The callable passed in runs after the sleep and either gives the value or throws the
  // error the task ends with.
  SharedTask<int> start(std::function<int()> ending) {
    return SharedTask<int>::start(
        [this, ending = std::move(ending)](std::stop_token stop) -> QCoro::Task<int> {
          ++runs;
          bodyThread = QThread::currentThread();
          try {
            co_await sleepUntil(clock, 5, stop);
          } catch (const CancellationError&) {
            // Notes the stop and throws on. Swallowing the exception would let the body go on to
            // its normal ending, and the waiters would get a value in place of a cancellation.
            sawOwnStop = true;
            throw;
          }
          co_return ending();
        });
  }
};

enum class Ending { value, error, cancelled };

struct FanOutCase {
  std::string name;
  Ending ending;
};

class SharedTaskFanOut : public ::testing::TestWithParam<FanOutCase> {};

TEST_P(SharedTaskFanOut, EveryWaiterGetsTheOneOutcome) {
  const Ending ending = GetParam().ending;
  Fixture f;
  auto shared = f.start([ending]() -> int {
    if (ending == Ending::error) throw VelmoraError(VelmoraError::network);
    return 42;
  });
  // All three attach before the body has begun, since start() only schedules it.
  std::array<QCoro::Task<int>, 3> waiters{shared.wait(), shared.wait(), shared.wait()};
  settle();
  for (auto& w : waiters) EXPECT_FALSE(w.isReady());

  if (ending == Ending::cancelled) {
    // The clock is not advanced in this case, so the token alone has to end the sleep.
    shared.cancel();
  } else {
    f.clock.advance(5);
  }
  for (auto& w : waiters) {
    const Outcome<int> outcome = finish(std::move(w));
    switch (ending) {
      case Ending::value: EXPECT_EQ(outcome.value, 42); break;
      case Ending::error:
        EXPECT_EQ(outcome.errorAs<VelmoraError>(), VelmoraError(VelmoraError::network));
        break;
      case Ending::cancelled: EXPECT_TRUE(outcome.cancelled()); break;
    }
  }
  EXPECT_EQ(f.runs, 1);
  EXPECT_EQ(f.sawOwnStop, ending == Ending::cancelled);
  // The flag tells that a cancel was asked for, so it must stay false when the task ends with a
  // value or an error.
  EXPECT_EQ(shared.isCancellationRequested(), ending == Ending::cancelled);
  EXPECT_TRUE(shared.isDone());
  // After a cancel this shows that the sleep took its alarm back, as the clock never reached 5.
  EXPECT_EQ(f.clock.pendingAlarms(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Endings, SharedTaskFanOut,
                         ::testing::Values(FanOutCase{"Value", Ending::value},
                                           FanOutCase{"Error", Ending::error},
                                           FanOutCase{"Cancel", Ending::cancelled}),
                         [](const auto& info) { return info.param.name; });

// What a waiter ended with, and whether the task had ended by the time the waiter resumed.
QCoro::Task<std::pair<Outcome<int>, bool>> waitAndSeeDone(SharedTask<int> task,
                                                          std::stop_token token) {
  // Wrapping the wait in capture() turns an exception into an outcome. A bare co_await would throw
  // out of this coroutine before it could look at isDone().
  Outcome<int> outcome = co_await testing::capture(task.wait(std::move(token)));
  co_return std::pair{std::move(outcome), task.isDone()};
}

// The two flags are independent: whether the waiter's token is requested before it begins to wait,
// and whether the body ends with an error instead of 42.
struct CancelledWaiterCase {
  std::string name;
  bool requestedBeforeWait;
  bool taskFails;
};

class CancelledWaiter : public ::testing::TestWithParam<CancelledWaiterCase> {};

// The starter of a flight clears its record after the wait; if a cancelled starter left early,
// a new flight could be stored while the old one still runs and is then cleared by it.
TEST_P(CancelledWaiter, StillWaitsForTheOutcomeThenThrowsCancellation) {
  const auto& param = GetParam();
  Fixture f;
  auto shared = f.start([fails = param.taskFails]() -> int {
    if (fails) throw VelmoraError(VelmoraError::network);
    return 42;
  });
  std::stop_source mine;
  if (param.requestedBeforeWait) mine.request_stop();
  auto cancelled = waitAndSeeDone(shared, mine.get_token());
  // A waiter without a token, as the control: its neighbour's cancellation must not change what it
  // gets.
  auto other = shared.wait();
  // Does nothing if the stop was already requested above, so both timings can share the rest of
  // the test.
  mine.request_stop();
  settle();
  EXPECT_FALSE(cancelled.isReady()) << "the cancelled waiter must wait for the outcome";
  EXPECT_FALSE(shared.isCancellationRequested()) << "a waiter's token is not the task's";

  f.clock.advance(5);
  // The outer outcome belongs to the helper coroutine, which does not throw here. The pair inside
  // it carries the waiter's real outcome.
  const auto [outcome, doneWhenResumed] = *finish(std::move(cancelled)).value;
  EXPECT_TRUE(outcome.cancelled()) << "cancellation wins over a value and over an error";
  EXPECT_TRUE(doneWhenResumed);
  const Outcome<int> otherOutcome = finish(std::move(other));
  if (param.taskFails) {
    EXPECT_EQ(otherOutcome.errorAs<VelmoraError>(), VelmoraError(VelmoraError::network));
  } else {
    EXPECT_EQ(otherOutcome.value, 42);
  }
  // The body slept through to 5 without seeing a stop, so the waiter's token was not passed on to
  // it.
  EXPECT_FALSE(f.sawOwnStop);
  EXPECT_EQ(f.runs, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CancelledWaiter,
    ::testing::Values(CancelledWaiterCase{"DuringTheWait", false, false},
                      CancelledWaiterCase{"BeforeTheWait", true, false},
                      CancelledWaiterCase{"DuringTheWaitOfAFailingTask", false, true},
                      CancelledWaiterCase{"BeforeTheWaitOfAFailingTask", true, true}),
    [](const auto& info) { return info.param.name; });

// In contrast to wait(), a waiter here may go before the outcome exists. Four waiters cover the
// cases: no token, a token requested during the wait, an empty token and one requested beforehand.
TEST(SharedTask, WaitOrLeaveLeavesAtOnceAndOnlyThatWaiter) {
  Fixture f;
  auto shared = f.start([] { return 42; });
  std::stop_source mine;
  std::stop_source already;
  already.request_stop();
  auto first = shared.wait();
  auto leaving = shared.waitOrLeave(mine.get_token());
  // A default stop_token has no source behind it and can never be requested, so this waiter stays
  // to the end.
  auto third = shared.waitOrLeave(std::stop_token{});
  auto gone = shared.waitOrLeave(already.get_token());
  EXPECT_TRUE(gone.isReady()) << "a token requested before the call leaves without suspending";
  EXPECT_TRUE(finish(std::move(gone)).cancelled());

  mine.request_stop();
  // The clock has not moved, so whatever becomes ready here does so because of the token.
  settle();
  EXPECT_TRUE(leaving.isReady()) << "the waiter leaves at once";
  EXPECT_TRUE(finish(std::move(leaving)).cancelled());
  EXPECT_FALSE(first.isReady());
  EXPECT_FALSE(third.isReady());
  EXPECT_FALSE(shared.isCancellationRequested());

  f.clock.advance(5);
  EXPECT_EQ(finish(std::move(first)).value, 42);
  EXPECT_EQ(finish(std::move(third)).value, 42);
  EXPECT_FALSE(f.sawOwnStop);
}

TEST(SharedTask, AwaitingAfterCompletionReturnsAtOnce) {
  Fixture f;
  auto shared = f.start([] { return 7; });
  // May come before the body has begun. The deadline of 5 is absolute, so the body then finds it
  // already reached.
  f.clock.advance(5);
  EXPECT_EQ(finish(shared.wait()).value, 7);
  ASSERT_TRUE(shared.isDone());

  auto late = shared.wait();
  EXPECT_TRUE(late.isReady()) << "no event loop needed";
  EXPECT_EQ(finish(std::move(late)).value, 7);

  // A token already requested still wins over a finished task, without suspending.
  std::stop_source stop;
  stop.request_stop();
  // Both methods have the same signature, so one list of member pointers can hold them and the
  // same check runs on each.
  for (auto wait : {&SharedTask<int>::wait, &SharedTask<int>::waitOrLeave}) {
    auto cancelled = (shared.*wait)(stop.get_token());
    EXPECT_TRUE(cancelled.isReady());
    EXPECT_TRUE(finish(std::move(cancelled)).cancelled());
  }
  // Waiting again on a finished task reads the stored outcome and does not start the body a second
  // time.
  EXPECT_EQ(f.runs, 1);
}

// A body that ends without suspending, by a value of 7 or, where the flag is set, by
// VelmoraError::invalidData.
struct DeferredStartCase {
  std::string name;
  std::function<QCoro::Task<int>(std::stop_token)> body;
  bool fails;
};

class DeferredStart : public ::testing::TestWithParam<DeferredStartCase> {};

// A guard at the top of a flight's body may end it without suspending; the caller must have
// stored the flight's record by then, or the body's own cleanup misses it.
TEST_P(DeferredStart, BodyBeginsOnlyAfterTheCallerStoredTheHandle) {
  std::map<std::string, SharedTask<int>> flights;
  int runs = 0;
  bool recordStored = false;
  // The right side of an assignment is evaluated before the left, so during start() the map has no
  // entry yet. A body run inside start() would find the key missing and leave recordStored false.
  flights["key"] = SharedTask<int>::start([&](std::stop_token stop) {
    ++runs;
    // Asks for more than the key: the stored handle must also refer to a task, as an empty handle
    // converts to false.
    recordStored = flights.contains("key") && flights.at("key");
    // This lambda is no coroutine itself. If the call throws before making a task, the exception
    // comes straight out of the callable given to start(), and it must still reach the waiters.
    return GetParam().body(stop);
  });
  EXPECT_EQ(runs, 0) << "nothing of the body runs inside start()";
  EXPECT_FALSE(flights.at("key").isDone());
  auto a = flights.at("key").wait();
  auto b = flights.at("key").wait();
  EXPECT_FALSE(a.isReady());

  settle();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(recordStored);
  EXPECT_TRUE(flights.at("key").isDone());
  for (auto* w : {&a, &b}) {
    const Outcome<int> outcome = finish(std::move(*w));
    if (GetParam().fails) {
      EXPECT_EQ(outcome.errorAs<VelmoraError>(), VelmoraError(VelmoraError::invalidData));
    } else {
      EXPECT_EQ(outcome.value, 7);
    }
  }
  // A waiter that arrives after the end gets the same kind of outcome as the two that were there
  // before it.
  EXPECT_EQ(finish(flights.at("key").wait()).value.has_value(), !GetParam().fails);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, DeferredStart,
    ::testing::Values(DeferredStartCase{"ReturnsWithoutSuspending",
                                        [](std::stop_token) -> QCoro::Task<int> { co_return 7; },
                                        false},
                      DeferredStartCase{"ThrowsWithoutSuspending",
                                        [](std::stop_token) -> QCoro::Task<int> {
                                          throw VelmoraError(VelmoraError::invalidData);
                                          // Unreachable, but it makes this lambda a coroutine, so
                                          // the exception is kept in the task it returns.
                                          co_return 0;
                                        },
                                        true},
                      DeferredStartCase{"FactoryThrowsBeforeMakingATask",
                                        [](std::stop_token) -> QCoro::Task<int> {
                                          // With no co_return this is an ordinary function, so the
                                          // throw happens before any task exists. That is the
                                          // difference from the case above.
                                          throw VelmoraError(VelmoraError::invalidData);
                                        },
                                        true}),
    [](const auto& info) { return info.param.name; });

TEST(SharedTask, CancelBeforeTheBodyBeganReachesItAsARequestedToken) {
  Fixture f;
  auto shared = f.start([] { return 1; });
  auto early = shared.wait();
  shared.cancel();
  EXPECT_EQ(f.runs, 0);
  // Waiting here lets the event loop start the body, whose sleep then finds its token already
  // requested.
  EXPECT_TRUE(finish(std::move(early)).cancelled());
  EXPECT_EQ(f.runs, 1) << "the body still runs, and ends itself";
  EXPECT_TRUE(f.sawOwnStop);

  // A body that does not look at its token ends as it decides.
  bool sawRequested = false;
  auto decides =
      SharedTask<std::string>::start([&](std::stop_token stop) -> QCoro::Task<std::string> {
        sawRequested = stop.stop_requested();
        co_return "finished anyway";
      });
  decides.cancel();
  // Cancelling is a request and not a verdict. The body returned normally, so a waiter with no
  // token of its own receives the value.
  EXPECT_EQ(finish(decides.wait()).value, "finished anyway");
  EXPECT_TRUE(sawRequested);
  // Still true although the task ended with a value, so this flag cannot be used to tell how a
  // task ended.
  EXPECT_TRUE(decides.isCancellationRequested());
}

TEST(SharedTask, EachWaiterGetsItsOwnCopy) {
  auto shared = SharedTask<std::string>::start(
      [](std::stop_token) -> QCoro::Task<std::string> { co_return "ready"; });
  settle();
  ASSERT_TRUE(shared.isDone());
  auto a = shared.wait();
  auto b = shared.wait();
  // The type is a string because an int would hide the mistake: if the first waiter moved the
  // stored result out, the second could find it empty.
  EXPECT_EQ(finish(std::move(a)).value, "ready");
  EXPECT_EQ(finish(std::move(b)).value, "ready");
}

TEST(SharedTask, VoidTaskFansOutCompletionAndErrors) {
  ManualClock clock;
  for (bool fails : {false, true}) {
    // The flag is read after the sleep, through a lambda that was a temporary in this call. The
    // shared task must therefore keep the callable until the body has ended.
    auto shared = SharedTask<>::start([&, fails](std::stop_token stop) -> QCoro::Task<void> {
      // Relative, because both rounds use the same clock. In the second round it has already moved
      // by 1, so an absolute deadline of 1 would have passed.
      co_await sleepFor(clock, 1, stop);
      if (fails) throw VelmoraError(VelmoraError::staleSource);
    });
    auto a = shared.wait();
    auto b = shared.wait();
    settle();  // the body begins and arms its sleep
    EXPECT_FALSE(a.isReady());
    clock.advance(1);
    for (auto* w : {&a, &b}) {
      const auto outcome = finish(std::move(*w));
      // With no result to compare, a present value stands for normal completion.
      EXPECT_EQ(outcome.value.has_value(), !fails);
      EXPECT_EQ(outcome.errorAs<VelmoraError>().has_value(), fails);
    }
  }
}

TEST(SharedTask, IdentityAndPresence) {
  // A default handle refers to no task: it is false, has the id 0, is never done, and takes a
  // cancel without effect.
  SharedTask<int> none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.id(), 0u);
  EXPECT_FALSE(none.isDone());
  none.cancel();  // harmless

  Fixture f;
  auto one = f.start([] { return 1; });
  auto two = f.start([] { return 2; });
  // A copy is another handle to the same task, so its id and comparison match the source and no
  // second body starts.
  const auto copy = one;
  EXPECT_TRUE(one);
  EXPECT_NE(one.id(), 0u);
  EXPECT_NE(one.id(), two.id());
  EXPECT_EQ(copy.id(), one.id());
  EXPECT_TRUE(copy == one);
  EXPECT_FALSE(two == one);
  f.clock.advance(5);
  // Both bodies point into the fixture, so they are brought to their end before it goes out of
  // scope.
  finish(one.wait());
  finish(two.wait());
}

TEST(SharedTask, DroppingEveryHandleNeitherCancelsNorStopsTheBody) {
  Fixture f;
  bool ended = false;
  {
    // The sole handle is gone at the end of this block, before the body has begun. The pending
    // start must therefore keep the body alive by itself.
    auto dropped = f.start([&] {
      ended = true;
      return 0;
    });
  }
  // Lets the body begin and reach its sleep, so that the advance below wakes a body that no handle
  // refers to.
  settle();
  EXPECT_FALSE(ended);
  f.clock.advance(5);
  settle();
  EXPECT_TRUE(ended);
  EXPECT_FALSE(f.sawOwnStop);
}

// Takes the handle by value so that the coroutine's frame owns a copy across the suspension. The
// thread is noted after the wait, which makes it the thread the waiter resumed on.
QCoro::Task<std::pair<int, QThread*>> waitAndNoteThread(SharedTask<int> task) {
  const int value = co_await task.wait();
  co_return std::pair{value, QThread::currentThread()};
}

TEST(SharedTask, WaitersOnTwoThreadsEachResumeOnTheirOwn) {
  RepositoryExecutor executor;
  Fixture f;
  // The body runs on the executor (its sleep is armed there), as the repository's would.
  const auto shared = finish(executor.run([&] { return f.start([] { return 5; }); })).value;
  // Checks the optional around the handle, which is dereferenced from here on.
  ASSERT_TRUE(shared);

  QCoro::Task<std::pair<int, QThread*>> onExecutor;
  // The waiter has to begin on the executor for its home to be that thread. It is assigned and not
  // returned, because run() would await a returned task, and this one cannot end before the clock
  // is advanced below.
  finish(executor.run([&] { onExecutor = waitAndNoteThread(*shared); }));
  auto onMain = waitAndNoteThread(*shared);

  f.clock.advance(5);
  const auto mainResult = finish(std::move(onMain)).value;
  // Moved out inside a run, so the task is awaited on the thread where it was made.
  const auto executorResult = finish(executor.run([&] { return std::move(onExecutor); })).value;
  ASSERT_TRUE(mainResult && executorResult);
  EXPECT_EQ(*mainResult, std::pair(5, QThread::currentThread()));
  EXPECT_EQ(*executorResult, std::pair(5, executor.thread()));
  EXPECT_EQ(f.bodyThread, executor.thread()) << "the body begins on the starting thread";
}

TEST(SharedTask, StartNowBeginsTheBodyBeforeItReturns) {
  Fixture f;
  bool began = false;
  const auto task = SharedTask<int>::startNow([&](std::stop_token stop) -> QCoro::Task<int> {
    began = true;
    // Written out here because the fixture's own start() uses the deferred start, which is just
    // what this test must not use.
    co_await sleepUntil(f.clock, 5, stop);
    co_return 3;
  });
  EXPECT_TRUE(began) << "no event was processed yet";
  EXPECT_FALSE(task.isDone());
  // No settle() is needed first: the body has already run up to its sleep.
  f.clock.advance(5);
  EXPECT_EQ(finish(task.wait()).value, 3);
}

// A body on a worker: begun and ended while the starting thread runs no event loop at all,
// as at the application's start before its loop first turns.
struct OnWorkerCase {
  std::string name;
  bool throws;
};

class SharedTaskOnWorker : public ::testing::TestWithParam<OnWorkerCase> {};

TEST_P(SharedTaskOnWorker, RunsAtOnceOffTheStartingThreadAndWaitersResumeOnTheirOwn) {
  const bool throws = GetParam().throws;
  // Atomic because the worker writes it while this thread may still be polling.
  std::atomic<QThread*> bodyThread = nullptr;
  // A worker body is a plain function returning the value, not a coroutine. An exception it throws
  // has to be stored for the waiters just like a value.
  const auto task = SharedTask<int>::startOnWorker([&](std::stop_token) {
    bodyThread = QThread::currentThread();
    if (throws) throw VelmoraError(VelmoraError::invalidData);
    return 7;
  });
  // No event is processed here: only the worker can end it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Sleeps between looks and never turns the event loop. The limit of 10 seconds makes a body that
  // never ends fail the next check instead of hanging the test.
  while (!task.isDone() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(task.isDone());
  EXPECT_NE(bodyThread.load(), QThread::currentThread());

  auto waited = [](SharedTask<int> shared) -> QCoro::Task<std::pair<int, QThread*>> {
    const int value = co_await shared.wait();
    co_return std::pair{value, QThread::currentThread()};
  };
  // The task is already done here, so this also shows that a late waiter stays on its own thread.
  const auto outcome = finish(waited(task));
  if (throws) {
    EXPECT_EQ(outcome.errorAs<VelmoraError>(), VelmoraError(VelmoraError::invalidData));
  } else {
    EXPECT_EQ(outcome.value, std::pair(7, QThread::currentThread()));
  }
}

INSTANTIATE_TEST_SUITE_P(Endings, SharedTaskOnWorker,
                         ::testing::Values(OnWorkerCase{"value", false},
                                           OnWorkerCase{"error", true}),
                         [](const auto& info) { return info.param.name; });

// A body prepared for a worker runs only once launched, however often the launcher is called,
// and lets go of what it holds once it has run: a holder that waits for those to go (the
// repository for its directory's tickets) must not wait on the launcher that keeps them.
TEST(SharedTaskPreparedOnWorker, RunsOnceAtTheFirstLaunchAndThenLetsGoOfWhatItHolds) {
  std::atomic<int> runs = 0;
  auto held = std::make_shared<int>(0);
  // Watches the held object without owning it, so it expires as soon as the last real owner lets
  // go.
  const std::weak_ptr<int> watch = held;
  // Moving the pointer into the lambda leaves the body as its owner. The result also shows the
  // number of runs: the first gives 1 + 0 = 1, a second would give 2.
  auto [task, launch] = SharedTask<int>::preparedOnWorker(
      [&runs, held = std::move(held)](std::stop_token) { return ++runs + *held; });
  // A body that wrongly started by itself gets 50 ms to show up in the counter.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(task.isDone());
  EXPECT_EQ(runs.load(), 0);
  EXPECT_FALSE(watch.expired()) << "the launcher dropped the body before running it";

  auto waited = [](SharedTask<int> shared) -> QCoro::Task<int> {
    co_return co_await shared.wait();
  };
  auto waiting = [&] { return finish(waited(task)); };
  // The second thread gets its own copy of the launcher. The two calls may overlap, and whichever
  // comes first must be the one that runs the body.
  std::thread launcher([launch = launch] { launch(); });
  launch();
  // A std::thread must be joined before it is destroyed. Joining here also means both launches
  // have returned before the count is checked.
  launcher.join();
  EXPECT_EQ(waiting().value, 1);
  EXPECT_EQ(runs.load(), 1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Polled because the waiter may resume a little before the body is let go.
  while (!watch.expired() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The local launcher still exists at this point, so the check would fail if it kept the body.
  EXPECT_TRUE(watch.expired()) << "what the body holds outlived its run";
}

}  // namespace
}  // namespace velmora
