// The repository asks the application's activity from its own thread: the answer is read on
// the activity's thread and comes back to the asker's.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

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

// The activity goes on its own thread while the repository's thread keeps asking: the asker
// never touches it (a TSan or ASan build shows any read of it off its thread), the answers
// before are its own, every one after is false.
TEST(ApplicationActivityQueryTest, AnActivityThatGoesWhileAsksRunAnswersFalseFromThenOn) {
  constexpr int kAsks = 400;
  constexpr int kGoesAfter = 150;
  auto activity = std::make_unique<ThreadRecordingActivity>();
  const auto ask = askApplicationActivity(activity.get());
  RepositoryExecutor executor;
  auto asks = [&]() -> QCoro::Task<std::vector<bool>> {
    std::vector<bool> answers;
    for (int i = 0; i < kAsks; ++i) {
      const bool answer = co_await ask();
      answers.push_back(answer);
      if (i == kGoesAfter) {
        // Gone on its own thread, between two asks or while one is under way.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { activity.reset(); }, Qt::QueuedConnection);
      }
    }
    co_return answers;
  };
  const auto outcome = testing::finish(executor.run(std::move(asks)));
  ASSERT_TRUE(outcome.value);
  const std::vector<bool>& answers = *outcome.value;
  ASSERT_EQ(answers.size(), std::size_t(kAsks));
  EXPECT_EQ(activity, nullptr);
  const auto firstFalse = std::find(answers.begin(), answers.end(), false);
  EXPECT_GT(firstFalse - answers.begin(), kGoesAfter);
  EXPECT_TRUE(std::all_of(firstFalse, answers.end(), [](bool a) { return !a; }));
  EXPECT_FALSE(answers.back());
}

}  // namespace
}  // namespace velmora
