#include <atomic>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <QThread>

#include "async_test_support.h"
#include "core/async/posting_stop_callback.h"
#include "core/async/repository_executor.h"
#include "core/async/thread_context.h"

namespace velmora {
namespace {

using testing::finish;
using testing::settle;

// Where and how often the posted work ran.
struct Seen {
  std::atomic<int> runs{0};
  std::atomic<QThread*> thread{nullptr};
  std::function<void()> fn() {
    return [this] {
      thread = QThread::currentThread();
      ++runs;
    };
  }
};

enum class Requester { sameThread, otherThread, beforeConstruction };

struct PostCase {
  std::string name;
  Requester requester;
};

class PostingStopCallbackRuns : public ::testing::TestWithParam<PostCase> {};

TEST_P(PostingStopCallbackRuns, OnTheContextThreadAsAnEventOfItsOwn) {
  std::stop_source stop;
  Seen seen;
  if (GetParam().requester == Requester::beforeConstruction) stop.request_stop();
  PostingStopCallback callback(stop.get_token(), currentThreadContext(), seen.fn());
  switch (GetParam().requester) {
    case Requester::sameThread: stop.request_stop(); break;
    case Requester::otherThread: std::thread([&] { stop.request_stop(); }).join(); break;
    case Requester::beforeConstruction: break;
  }
  EXPECT_EQ(seen.runs, 0) << "never inline in the requester, even on the context's thread";
  settle();
  EXPECT_EQ(seen.runs, 1);
  EXPECT_EQ(seen.thread, QThread::currentThread());
  stop.request_stop();  // a second request changes nothing
  settle();
  EXPECT_EQ(seen.runs, 1);
}

INSTANTIATE_TEST_SUITE_P(Requesters, PostingStopCallbackRuns,
                         ::testing::Values(PostCase{"SameThread", Requester::sameThread},
                                           PostCase{"OtherThread", Requester::otherThread},
                                           PostCase{"BeforeConstruction",
                                                    Requester::beforeConstruction}),
                         [](const auto& info) { return info.param.name; });

TEST(PostingStopCallback, RunsOnTheExecutorWhenThatIsTheContext) {
  RepositoryExecutor executor;
  std::stop_source stop;
  Seen seen;
  std::optional<PostingStopCallback> callback;
  finish(executor.run([&] { callback.emplace(stop.get_token(), executor.context(), seen.fn()); }));
  stop.request_stop();  // from the main thread
  // Events for the executor run in order, so this one runs after the posted work.
  finish(executor.run([&] { callback.reset(); }));
  EXPECT_EQ(seen.runs, 1);
  EXPECT_EQ(seen.thread, executor.thread());
}

TEST(PostingStopCallback, DestroyedBeforeTheEventRanMeansTheWorkNeverRuns) {
  for (const bool requestedFirst : {false, true}) {
    std::stop_source stop;
    Seen seen;
    auto captured = std::make_shared<int>(0);
    if (requestedFirst) stop.request_stop();
    auto callback = std::make_unique<PostingStopCallback>(stop.get_token(), currentThreadContext(),
                                                          [&seen, captured] { ++seen.runs; });
    stop.request_stop();
    callback.reset();
    EXPECT_EQ(captured.use_count(), 1) << "the work and its captures go with the callback";
    settle();
    EXPECT_EQ(seen.runs, 0);
  }
}

TEST(PostingStopCallback, WorkMayDestroyItsOwnCallback) {
  std::stop_source stop;
  int runs = 0;
  std::unique_ptr<PostingStopCallback> callback;
  callback = std::make_unique<PostingStopCallback>(stop.get_token(), currentThreadContext(), [&] {
    ++runs;
    callback.reset();
  });
  stop.request_stop();
  settle();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(callback);
}

}  // namespace
}  // namespace velmora
