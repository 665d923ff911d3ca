#pragma once

#include <algorithm>
#include <atomic>
#include <cassert>
#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <QCoro/QCoroTask>
#include <QThreadPool>

#include "core/async/cancellation_error.h"
#include "core/async/thread_context.h"

namespace velmora {

template <typename T>
class SharedTask;

namespace detail {

std::uint64_t nextSharedTaskID() noexcept;

template <typename T>
class SharedTaskState {
 public:
  using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

  SharedTaskState() : id(nextSharedTaskID()) {}

  const std::uint64_t id;
  std::stop_source source;

  bool isDone() const {
    std::lock_guard lock(mutex_);
    return done_;
  }

  // Registers a waiter unless the task is already done (then the waiter must not suspend).
  bool addWaiter(const std::shared_ptr<PendingResume>& waiter) {
    std::lock_guard lock(mutex_);
    if (done_) return false;
    waiters_.push_back(waiter);
    return true;
  }

  void removeWaiter(const std::shared_ptr<PendingResume>& waiter) {
    std::lock_guard lock(mutex_);
    std::erase(waiters_, waiter);
  }

  void finish(std::optional<Stored> value, std::exception_ptr error) {
    std::vector<std::shared_ptr<PendingResume>> waiters;
    {
      std::lock_guard lock(mutex_);
      value_ = std::move(value);
      error_ = std::move(error);
      done_ = true;
      waiters.swap(waiters_);
    }
    for (const auto& waiter : waiters) waiter->fire(PendingResume::Cause::woken);
  }

  // Only after isDone(): the outcome no longer changes, each waiter gets its own copy.
  Stored result() const {
    std::lock_guard lock(mutex_);
    if (error_) std::rethrow_exception(error_);
    return *value_;
  }

 private:
  mutable std::mutex mutex_;
  bool done_ = false;
  std::optional<Stored> value_;
  std::exception_ptr error_;
  std::vector<std::shared_ptr<PendingResume>> waiters_;
};

template <typename T>
class SharedTaskWaiter {
 public:
  SharedTaskWaiter(std::shared_ptr<SharedTaskState<T>> state, std::stop_token token)
      : state_(std::move(state)), token_(std::move(token)) {}

  bool await_ready() const { return state_->isDone(); }

  bool await_suspend(std::coroutine_handle<> handle) {
    pending_ = std::make_shared<PendingResume>(handle);
    if (!state_->addWaiter(pending_)) return false;
    if (token_.stop_possible()) {
      onStop_ =
          std::make_unique<std::stop_callback<CancelPending>>(token_, CancelPending{pending_});
    }
    return true;
  }

  void await_resume() {
    onStop_.reset();
    if (pending_) state_->removeWaiter(pending_);
    throwIfCancelled(token_);
  }

 private:
  std::shared_ptr<SharedTaskState<T>> state_;
  std::stop_token token_;
  std::shared_ptr<PendingResume> pending_;
  std::unique_ptr<std::stop_callback<CancelPending>> onStop_;
};

// Runs the body to its end and hands the outcome to the state. Its own Task is dropped at once:
// under QCoro 0.8 the frame then keeps running and frees itself when it finishes. `factory` is
// kept in this frame because a coroutine lambda's captures live in the lambda object.
template <typename T, typename Factory>
QCoro::Task<void> driveSharedTask(std::shared_ptr<SharedTaskState<T>> state, Factory factory) {
  std::optional<typename SharedTaskState<T>::Stored> value;
  std::exception_ptr error;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::invoke(factory, state->source.get_token());
      value.emplace();
    } else {
      value.emplace(co_await std::invoke(factory, state->source.get_token()));
    }
  } catch (...) {
    error = std::current_exception();
  }
  state->finish(std::move(value), std::move(error));
}

}  // namespace detail

// A task started once and awaited by any number of callers: the token refresh, the provider
// session load, catalogue flights. Copies are handles to the same task. The body begins from
// the starting thread's event loop, after start() has returned.
//
//   auto refresh = SharedTask<StoredSession>::start(
//       [=](std::stop_token stop) { return requestTokenRefresh(client, session, stop); });
//   StoredSession s = co_await refresh.wait(myToken);  // in every joining caller
//   refresh.cancel();                                  // asks the body to stop
//
// Each waiter gets a copy of the value (T must be copyable) or the body's exception, and is
// resumed on the thread it awaited from (which must run an event loop), never inside the body.
// A waiter's own token never stops the task: it makes that waiter alone throw CancellationError
// (after the outcome with wait(), at once with waitOrLeave()). Dropping every handle does not
// cancel the task either: it runs to its end.
template <typename T = void>
class SharedTask {
 public:
  using value_type = T;

  // An empty handle: no task (compare for presence with the bool conversion).
  SharedTask() = default;

  // Starts `factory(std::stop_token)`, which returns QCoro::Task<T>, from this thread's event
  // loop as an event of its own, so none of the body runs before start() has returned and the
  // caller has stored the handle: a body that fails at once cannot end before its record
  // exists. The calling thread must run an event loop (the executor's, the UI's). Waiting and
  // cancel() work before the body has begun; after a cancel() it still runs, with its token
  // already requested, and ends as it decides (normally with CancellationError).
  template <typename Factory>
  requires std::invocable<Factory&, std::stop_token>
  static SharedTask start(Factory factory) {
    SharedTask task(std::make_shared<detail::SharedTaskState<T>>());
    postCall(currentThreadContext(), [state = task.state_, factory = std::move(factory)]() mutable {
      detail::driveSharedTask<T>(std::move(state), std::move(factory));
    });
    return task;
  }

  // Like start(), but the body begins inside this call and runs up to its first suspension,
  // so what it asks for first (a repository call, a worker job) is on its way before the
  // caller's current event ends. Only for a body that never reaches for the handle the caller
  // is about to store: it may even end before startNow() returns.
  template <typename Factory>
  requires std::invocable<Factory&, std::stop_token>
  static SharedTask startNow(Factory factory) {
    SharedTask task(std::make_shared<detail::SharedTaskState<T>>());
    detail::driveSharedTask<T>(task.state_, std::move(factory));
    return task;
  }

  // Runs the plain function `fn(std::stop_token)`, which returns T, on a thread of Qt's global
  // pool at once: unlike start(), it needs no event loop on the calling thread, so work can
  // begin before the application's loop first turns. The outcome completes the task on that
  // worker; waiters still resume on their own threads. cancel() only requests the token.
  template <typename Fn>
  requires std::invocable<Fn&, std::stop_token>
  static SharedTask startOnWorker(Fn fn) {
    auto [task, launch] = preparedOnWorker(std::move(fn));
    launch();
    return task;
  }

  // Like startOnWorker(), but `fn` goes to the pool only when the launcher given beside the
  // task is first called (from any thread; later calls do nothing). The task can be waited for
  // and cancelled before that; it ends only after a launch, and until then the launcher holds
  // what `fn` holds.
  template <typename Fn>
  requires std::invocable<Fn&, std::stop_token>
  static std::pair<SharedTask, std::function<void()>> preparedOnWorker(Fn fn) {
    SharedTask task(std::make_shared<detail::SharedTaskState<T>>());
    auto body = [state = task.state_, fn = std::move(fn)]() mutable {
      std::optional<typename detail::SharedTaskState<T>::Stored> value;
      std::exception_ptr error;
      try {
        if constexpr (std::is_void_v<T>) {
          std::invoke(fn, state->source.get_token());
          value.emplace();
        } else {
          value.emplace(std::invoke(fn, state->source.get_token()));
        }
      } catch (...) {
        error = std::current_exception();
      }
      state->finish(std::move(value), std::move(error));
    };
    // The body moves to the pool at the launch, so what it holds goes once it has run.
    auto launch = [pending = std::make_shared<std::optional<decltype(body)>>(std::move(body)),
                   once = std::make_shared<std::once_flag>()] {
      std::call_once(*once, [&pending] {
        QThreadPool::globalInstance()->start([job = std::move(**pending)]() mutable { job(); });
        pending->reset();
      });
    };
    return {std::move(task), std::move(launch)};
  }

  explicit operator bool() const noexcept { return state_ != nullptr; }

  // Unique within the process, never 0 for a started task; equal for copies of one handle.
  std::uint64_t id() const noexcept { return state_ ? state_->id : 0; }

  bool isDone() const { return state_ && state_->isDone(); }

  // Requests the body's stop token. The body decides when it ends (normally by throwing
  // CancellationError, which then reaches every waiter).
  void cancel() const {
    if (state_) state_->source.request_stop();
  }

  bool isCancellationRequested() const { return state_ && state_->source.stop_requested(); }

  // The task's value or exception, without suspending once the task is done. A waiter whose
  // `token` is requested (before or during the wait) still waits for the outcome and only then
  // throws CancellationError, whatever the outcome was: whoever started the task and keeps its
  // record can then clear that record knowing the task has ended, exactly once.
  QCoro::Task<T> wait(std::stop_token token = {}) const {
    assert(state_ && "wait() on an empty SharedTask");
    auto state = state_;  // this handle may go away while we wait
    co_await detail::SharedTaskWaiter<T>(state, {});
    throwIfCancelled(token);
    if constexpr (std::is_void_v<T>) {
      state->result();
    } else {
      co_return state->result();
    }
  }

  // Like wait(), but leaves at once with CancellationError when `token` is requested (also
  // when it already was), while the task runs on. Only for a caller that has no part in the
  // task's record and must not be held up by it.
  QCoro::Task<T> waitOrLeave(std::stop_token token) const {
    assert(state_ && "waitOrLeave() on an empty SharedTask");
    auto state = state_;
    throwIfCancelled(token);
    co_await detail::SharedTaskWaiter<T>(state, std::move(token));
    if constexpr (std::is_void_v<T>) {
      state->result();
    } else {
      co_return state->result();
    }
  }

  friend bool operator==(const SharedTask& a, const SharedTask& b) noexcept {
    return a.state_ == b.state_;
  }

 private:
  explicit SharedTask(std::shared_ptr<detail::SharedTaskState<T>> state)
      : state_(std::move(state)) {}

  std::shared_ptr<detail::SharedTaskState<T>> state_;
};

}  // namespace velmora
