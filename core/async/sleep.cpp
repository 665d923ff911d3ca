#include "core/async/sleep.h"

#include <memory>

#include "core/async/cancellation_error.h"
#include "core/async/thread_context.h"

namespace velmora {
namespace {

class SleepAwaiter {
 public:
  SleepAwaiter(Clock& clock, double deadline, std::stop_token token)
      : clock_(clock), deadline_(deadline), token_(std::move(token)) {}

  bool await_ready() const noexcept { return false; }

  void await_suspend(std::coroutine_handle<> handle) {
    using Cause = detail::PendingResume::Cause;
    pending_ = std::make_shared<detail::PendingResume>(handle);
    // Either may fire at once (deadline already passed, token already requested); the resume
    // is posted to this thread, so it cannot run before this function has returned.
    alarm_ = clock_.schedule(deadline_, [pending = pending_] { pending->fire(Cause::woken); });
    onStop_ = std::make_unique<std::stop_callback<detail::CancelPending>>(
        token_, detail::CancelPending{pending_});
  }

  void await_resume() {
    onStop_.reset();  // waits for a stop callback running on another thread
    alarm_.reset();
    throwIfCancelled(token_);
  }

 private:
  Clock& clock_;
  double deadline_;
  std::stop_token token_;
  std::shared_ptr<detail::PendingResume> pending_;
  std::unique_ptr<ClockAlarm> alarm_;
  std::unique_ptr<std::stop_callback<detail::CancelPending>> onStop_;
};

}  // namespace

QCoro::Task<void> sleepUntil(Clock& clock, double deadline, std::stop_token token) {
  throwIfCancelled(token);
  if (!(deadline > clock.now())) co_return;
  co_await SleepAwaiter(clock, deadline, token);
}

QCoro::Task<void> sleepFor(Clock& clock, double seconds, std::stop_token token) {
  // A delay that is not positive gives a deadline that has passed (NaN compares false too).
  return sleepUntil(clock, clock.now() + seconds, std::move(token));
}

}  // namespace velmora
