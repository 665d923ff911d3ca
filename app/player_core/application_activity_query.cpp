#include "app/player_core/application_activity_query.h"

#include <coroutine>
#include <memory>
#include <utility>

#include <QPointer>

#include "core/async/thread_context.h"

namespace velmora {

namespace {

// Suspends the asker, reads the activity on its thread, resumes the asker on its own.
class ActivityAnswer {
 public:
  explicit ActivityAnswer(QPointer<ApplicationActivity> activity)
      : activity_(std::move(activity)), answer_(std::make_shared<bool>(false)) {}

  bool await_ready() const noexcept { return false; }

  void await_suspend(std::coroutine_handle<> asker) {
    QObject* home = currentThreadContext();
    ApplicationActivity* target = activity_.data();
    if (target == nullptr) {
      postResume(home, asker);
      return;
    }
    postCall(target, [activity = activity_, answer = answer_, home, asker] {
      *answer = activity && activity->isActive();
      postResume(home, asker);
    });
  }

  bool await_resume() const noexcept { return *answer_; }

 private:
  QPointer<ApplicationActivity> activity_;
  std::shared_ptr<bool> answer_;
};

// A coroutine of its own with the pointer as a parameter, so its frame never refers to the
// std::function that started it.
QCoro::Task<bool> askOnce(QPointer<ApplicationActivity> activity) {
  co_return co_await ActivityAnswer(std::move(activity));
}

}  // namespace

std::function<QCoro::Task<bool>()> askApplicationActivity(ApplicationActivity* activity) {
  return [activity = QPointer<ApplicationActivity>(activity)] { return askOnce(activity); };
}

}  // namespace velmora
