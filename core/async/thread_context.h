#pragma once

#include <atomic>
#include <coroutine>
#include <memory>
#include <utility>

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace velmora {

// A QObject that lives on the calling thread and is never destroyed. Resumptions meant for a
// thread are posted to it, so the thread must run an event loop.
QObject* currentThreadContext();

// Resumes `handle` from the event loop of `context`'s thread, as an event of its own: the
// resumed code never runs inside the caller's stack. If that loop has ended for good (the
// thread finished) the coroutine is never resumed: its frame leaks, nothing is used after free.
void postResume(QObject* context, std::coroutine_handle<> handle);

// Calls `fn` from the event loop of `context`'s thread, as an event of its own, never inside the
// caller's stack (also when the caller is on that thread). If `context` is destroyed before the
// event is delivered, `fn` is destroyed without being called. `fn` may be move-only.
template <typename F>
void postCall(QObject* context, F fn) {
  QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

// Awaitable: continue on the thread that `context` lives on. Does not suspend when already
// there. `context` must outlive the suspension.
class ResumeOn {
 public:
  explicit ResumeOn(QObject* context) noexcept : context_(context) {}

  bool await_ready() const noexcept { return context_->thread() == QThread::currentThread(); }
  void await_suspend(std::coroutine_handle<> handle) const { postResume(context_, handle); }
  void await_resume() const noexcept {}

 private:
  QObject* context_;
};

// `co_await resumeOn(home)` brings a coroutine back to `home`'s thread.
inline ResumeOn resumeOn(QObject* context) noexcept {
  return ResumeOn(context);
}

namespace detail {

// One suspended coroutine that the first of several events (a deadline, a result, a stop
// request) resumes, on the thread it suspended on. `fire` may be called from any thread; calls
// after the first do nothing.
class PendingResume {
 public:
  enum class Cause { none, woken, cancelled };

  explicit PendingResume(std::coroutine_handle<> handle)
      : handle_(handle), context_(currentThreadContext()) {}

  bool fire(Cause cause) noexcept {
    Cause expected = Cause::none;
    if (!cause_.compare_exchange_strong(expected, cause, std::memory_order_acq_rel)) return false;
    postResume(context_, handle_);
    return true;
  }

  Cause cause() const noexcept { return cause_.load(std::memory_order_acquire); }

 private:
  std::coroutine_handle<> handle_;
  QObject* context_;
  std::atomic<Cause> cause_{Cause::none};
};

// A stop_callback body that wakes a pending coroutine as cancelled.
struct CancelPending {
  std::shared_ptr<PendingResume> pending;
  void operator()() const noexcept { pending->fire(PendingResume::Cause::cancelled); }
};

}  // namespace detail

}  // namespace velmora
