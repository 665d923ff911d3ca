#include "app/player_core/application_activity_query.h"

#include <QPointer>
#include <QThread>

#include <cassert>
#include <coroutine>
#include <memory>
#include <utility>

#include "core/async/thread_context.h"

namespace velmora {

namespace {

// The activity as the asker holds it: its thread's context, which never goes, and the pointer
// itself, which is read there only. The asker's thread never looks at the pointer: the
// activity may be destroyed on its own thread at any moment.
struct HeldActivity {
  QObject* home = nullptr;
  QPointer<ApplicationActivity> activity;
};

// Suspends the asker, reads the activity on its thread, resumes the asker on its own.
class ActivityAnswer {
 public:
  explicit ActivityAnswer(std::shared_ptr<const HeldActivity> held)
      : held_(std::move(held)), answer_(std::make_shared<bool>(false)) {}

  bool await_ready() const noexcept { return false; }

  void await_suspend(std::coroutine_handle<> asker) {
    QObject* asking = currentThreadContext();
    postCall(held_->home, [held = held_, answer = answer_, asking, asker] {
      *answer = held->activity && held->activity->isActive();
      postResume(asking, asker);
    });
  }

  bool await_resume() const noexcept { return *answer_; }

 private:
  std::shared_ptr<const HeldActivity> held_;
  std::shared_ptr<bool> answer_;
};

// A coroutine of its own with the activity as a parameter, so its frame never refers to the
// std::function that started it.
QCoro::Task<bool> askOnce(std::shared_ptr<const HeldActivity> held) {
  co_return co_await ActivityAnswer(std::move(held));
}

}  // namespace

std::function<QCoro::Task<bool>()> askApplicationActivity(ApplicationActivity* activity) {
  assert((activity == nullptr || activity->thread() == QThread::currentThread()) &&
         "made on the activity's thread");
  auto held = std::make_shared<const HeldActivity>(
      HeldActivity{currentThreadContext(), QPointer<ApplicationActivity>(activity)});
  return [held = std::move(held)] { return askOnce(held); };
}

}  // namespace velmora
