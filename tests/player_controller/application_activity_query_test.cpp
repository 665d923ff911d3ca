// The repository asks the application's activity from its own thread: the answer is read on
// the activity's thread and comes back to the asker's.
#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <memory>

#include "app/player_core/application_activity_query.h"
#include "async/async_test_support.h"
#include "core/async/repository_executor.h"

namespace velmora {
namespace {

class ThreadRecordingActivity final : public ApplicationActivity {
 public:
  std::atomic<bool> active = true;
  mutable std::atomic<QThread*> askedOn = nullptr;
  bool isActive() const override {
    askedOn = QThread::currentThread();
    return active;
  }
};

TEST(ApplicationActivityQueryTest, TheAnswerFollowsTheActivityAndIsReadOnItsThread) {
  ThreadRecordingActivity activity;
  const auto ask = askApplicationActivity(&activity);
  RepositoryExecutor executor;
  auto askFromExecutor = [&] {
    auto call = [&]() -> QCoro::Task<bool> {
      const bool answer = co_await ask();
      // The asker is back on its own thread.
      EXPECT_TRUE(executor.isCurrent());
      co_return answer;
    };
    return testing::finish(executor.run(std::move(call)));
  };
  for (const bool active : {true, false, true}) {
    SCOPED_TRACE(active);
    activity.active = active;
    activity.askedOn = nullptr;
    const auto outcome = askFromExecutor();
    ASSERT_TRUE(outcome.value);
    EXPECT_EQ(*outcome.value, active);
    EXPECT_EQ(activity.askedOn.load(), QThread::currentThread());
  }
}

TEST(ApplicationActivityQueryTest, AGoneActivityIsNotActive) {
  auto activity = std::make_unique<ThreadRecordingActivity>();
  const auto ask = askApplicationActivity(activity.get());
  activity.reset();
  const auto outcome = testing::finish(ask());
  ASSERT_TRUE(outcome.value);
  EXPECT_FALSE(*outcome.value);
}

}  // namespace
}  // namespace velmora
