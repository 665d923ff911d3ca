#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QThread>

#include "async_test_support.h"
#include "core/async/repository_executor.h"
#include "core/async/worker.h"
#include "core/model/velmora_error.h"

namespace velmora {
namespace {

using testing::finish;

// Not a std::exception: what the awaiter catches must be exactly what the function threw.
struct ParseTrouble {
  std::string where;
};

TEST(RunOnWorker, RethrowsWhatTheFunctionThrewUnchanged) {
  const auto velmora =
      finish(runOnWorker([]() -> int { throw VelmoraError(VelmoraError::limit); }));
  EXPECT_EQ(velmora.errorAs<VelmoraError>(), VelmoraError(VelmoraError::limit));

  const auto custom = finish(runOnWorker([] { throw ParseTrouble{"line 3"}; }));
  ASSERT_TRUE(custom.errorAs<ParseTrouble>());
  EXPECT_EQ(custom.errorAs<ParseTrouble>()->where, "line 3");

  const auto cancelled = finish(runOnWorker([]() -> std::string { throw CancellationError(); }));
  EXPECT_TRUE(cancelled.cancelled());
}

// Deletes a buffer and notes the thread it was freed on (a moved-from owner frees nothing).
struct NoteFree {
  std::atomic<QThread*>* freedOn;
  void operator()(std::vector<char>* buffer) const {
    freedOn->store(QThread::currentThread());
    delete buffer;
  }
};
using Buffer = std::unique_ptr<std::vector<char>, NoteFree>;

struct Trip {
  std::size_t size = 0;
  QThread* ranOn = nullptr;
  QThread* freedOn = nullptr;  // as seen when the caller resumed
  QThread* resumedOn = nullptr;
};

QCoro::Task<Trip> measureOnWorker(std::atomic<QThread*>& freedOn) {
  Trip trip;
  // Named, not a temporary inside the co_await expression: GCC 12 would destroy its captures
  // twice (see qcoro_task_test.cpp).
  auto measure = [buffer = Buffer(new std::vector<char>(1 << 20), {&freedOn}), &trip] {
    trip.ranOn = QThread::currentThread();
    return buffer->size();
  };
  trip.size = co_await runOnWorker(std::move(measure));
  trip.freedOn = freedOn.load();
  trip.resumedOn = QThread::currentThread();
  co_return trip;
}

TEST(RunOnWorker, RunsOffTheCallerFreesCapturesThereAndResumesTheCaller) {
  std::atomic<QThread*> freedOn{nullptr};
  auto trip = finish(measureOnWorker(freedOn));
  ASSERT_TRUE(trip.value);
  EXPECT_EQ(trip.value->size, 1u << 20);
  QThread* main = QThread::currentThread();
  ASSERT_NE(trip.value->ranOn, nullptr);
  EXPECT_NE(trip.value->ranOn, main);
  EXPECT_EQ(trip.value->freedOn, trip.value->ranOn) << "the capture is freed on the worker";
  EXPECT_EQ(trip.value->resumedOn, main);
}

TEST(RunOnWorker, FromTheExecutorResumesOnTheExecutor) {
  RepositoryExecutor executor;
  auto outcome = finish(executor.run([&]() -> QCoro::Task<bool> {
    const bool offExecutor = co_await runOnWorker([&] { return !executor.isCurrent(); });
    co_return offExecutor&& executor.isCurrent();
  }));
  EXPECT_EQ(outcome.value, true);
}

TEST(RunOnWorker, VoidAndMoveOnlyResults) {
  std::atomic<bool> ran{false};
  EXPECT_TRUE(finish(runOnWorker([&] { ran = true; })).value);
  EXPECT_TRUE(ran);

  auto owned = finish(runOnWorker([] { return std::make_unique<std::string>("parsed"); }));
  ASSERT_TRUE(owned.value && *owned.value);
  EXPECT_EQ(**owned.value, "parsed");
}

TEST(RunOnWorker, ManyCallsAtOnceEachGetTheirOwnResult) {
  std::vector<QCoro::Task<int>> calls;
  for (int i = 0; i < 64; ++i) calls.push_back(runOnWorker([i] { return i * i; }));
  for (int i = 0; i < 64; ++i) EXPECT_EQ(finish(std::move(calls[i])).value, i * i);
}

}  // namespace
}  // namespace velmora
