#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include "core/async/thread_context.h"

namespace velmora {

namespace detail {

template <typename R>
struct TaskValue {
  using type = R;
  static constexpr bool isTask = false;
};
template <typename R>
struct TaskValue<QCoro::Task<R>> {
  using type = R;
  static constexpr bool isTask = true;
};

template <typename F>
using RunResult = typename TaskValue<std::invoke_result_t<F&>>::type;

template <typename R>
struct RunOutcome {
  std::optional<std::conditional_t<std::is_void_v<R>, std::monostate, R>> value;
  std::exception_ptr error;
};

// The executor side of RepositoryExecutor::run: its own frame, touched only on the executor
// thread, so the caller's frame is never resumed or inspected from two threads.
template <typename F>
QCoro::Task<void> runAndReport(F fn, std::shared_ptr<RunOutcome<RunResult<F>>> outcome,
                               QObject* home, std::coroutine_handle<> caller) {
  using Call = TaskValue<std::invoke_result_t<F&>>;
  using R = RunResult<F>;
  {
    // Moved into a block so that the callable and its captures are destroyed here, before the
    // caller resumes on its own thread.
    F call = std::move(fn);
    try {
      if constexpr (Call::isTask) {
        if constexpr (std::is_void_v<R>) {
          co_await std::invoke(call);
          outcome->value.emplace();
        } else {
          outcome->value.emplace(co_await std::invoke(call));
        }
      } else if constexpr (std::is_void_v<R>) {
        std::invoke(call);
        outcome->value.emplace();
      } else {
        outcome->value.emplace(std::invoke(call));
      }
    } catch (...) {
      outcome->error = std::current_exception();
    }
  }
  postResume(home, caller);
}

template <typename F>
class RunAwaiter {
 public:
  RunAwaiter(QObject* executor, F fn, std::shared_ptr<RunOutcome<RunResult<F>>> outcome)
      : executor_(executor), fn_(std::move(fn)), outcome_(std::move(outcome)) {}

  bool await_ready() const noexcept { return false; }

  void await_suspend(std::coroutine_handle<> caller) {
    QObject* home = currentThreadContext();
    QMetaObject::invokeMethod(
        executor_,
        [fn = std::move(fn_), outcome = outcome_, home, caller]() mutable {
          // Dropping the Task detaches the frame; it frees itself when it finishes.
          runAndReport(std::move(fn), std::move(outcome), home, caller);
        },
        Qt::QueuedConnection);
  }

  void await_resume() const noexcept {}

 private:
  QObject* executor_;
  F fn_;
  std::shared_ptr<RunOutcome<RunResult<F>>> outcome_;
};

// The executor's thread: its event loop, then the owner's last step on the same thread with no
// event delivered between.
class ExecutorThread final : public QThread {
 public:
  void setAfterLoop(std::function<void()> afterLoop);

 protected:
  void run() override;

 private:
  std::mutex mutex_;
  std::function<void()> afterLoop_;
};

}  // namespace detail

// The repository's thread: a QThread running an event loop, with a QObject living on it that
// coroutines post their resumptions to. Everything that runs there runs one event at a time, so
// the code of an operation between two co_awaits is atomic with respect to every other
// operation on the executor; after each co_await the state may have changed.
//
//   int n = co_await executor.run([&] { return repository.count(); });         // plain call
//   Account a = co_await executor.run([&] { return repository.account(force); }); // coroutine
//
// run() is the only way onto the executor: the call runs there in a frame of its own, and the
// caller resumes on its own thread, where whatever the call threw is rethrown. There is no
// awaitable that moves the caller itself over: its frame (often a UI-thread coroutine) would
// then be touched from two threads. Stopping the executor ends its event loop for good:
// coroutines still waiting for it are never resumed, so state their operations use may be
// freed once the loop has ended (stop()'s `afterLoop`), and never earlier.
//
// GCC 12 destroys twice a lambda (or any aggregate) created as a temporary inside a co_await
// expression, so captures that own something (a string, a shared_ptr, a std::stop_token) are
// released twice; references, pointers and plain numbers are safe. Name such a lambda first
// and move it in: `auto call = [s = std::move(session)] {...};
// co_await executor.run(std::move(call));` (qcoro_task_test.cpp pins this).
class RepositoryExecutor {
 public:
  RepositoryExecutor();
  // Stops the executor if stop() has not.
  ~RepositoryExecutor();

  RepositoryExecutor(const RepositoryExecutor&) = delete;
  RepositoryExecutor& operator=(const RepositoryExecutor&) = delete;

  // Ends the event loop (events still queued are never delivered), then calls `afterLoop` on
  // the executor's thread, and returns when the thread has finished. Call it from another
  // thread, once; run() may not be called afterwards.
  void stop(std::function<void()> afterLoop = {});

  QThread* thread() const noexcept { return thread_.get(); }
  QObject* context() const noexcept { return context_; }

  // Whether the calling thread is the executor's (for assertions in repository code).
  bool isCurrent() const noexcept { return QThread::currentThread() == thread_.get(); }

  // Calls `fn` on the executor as an event of its own, awaits its QCoro::Task if it returns
  // one, then resumes the caller on the caller's thread, which must run an event loop. Await
  // the returned Task on the thread that called run().
  template <typename F>
  QCoro::Task<detail::RunResult<F>> run(F fn) const {
    using R = detail::RunResult<F>;
    auto outcome = std::make_shared<detail::RunOutcome<R>>();
    co_await detail::RunAwaiter<F>(context_, std::move(fn), outcome);
    if (outcome->error) std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<R>) co_return std::move(*outcome->value);
  }

 private:
  std::unique_ptr<detail::ExecutorThread> thread_;
  QObject* context_;  // lives on thread_, deleted there when it finishes
};

}  // namespace velmora
