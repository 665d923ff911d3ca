#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include <QCoro/QCoroTask>
#include <QRunnable>
#include <QThreadPool>

#include "core/async/thread_context.h"

namespace velmora {

namespace detail {

template <typename R>
struct IsQCoroTask : std::false_type {};
template <typename R>
struct IsQCoroTask<QCoro::Task<R>> : std::true_type {};

template <typename R>
struct WorkerOutcome {
  std::optional<std::conditional_t<std::is_void_v<R>, std::monostate, R>> value;
  std::exception_ptr error;
};

// One call on a pool thread. It owns the callable alone, and destroys it there before the
// caller is resumed, so whatever the callable captured (a reply's bytes, a parsed document) is
// freed off the caller's thread.
template <typename F>
class WorkerJob final : public QRunnable {
 public:
  using R = std::invoke_result_t<F&>;

  explicit WorkerJob(F fn) : fn_(std::in_place, std::move(fn)) {}

  // Set by the awaiter just before the job goes to the pool.
  void prepare(std::shared_ptr<WorkerOutcome<R>> outcome, QObject* home,
               std::coroutine_handle<> caller) {
    outcome_ = std::move(outcome);
    home_ = home;
    caller_ = caller;
  }

  void run() override {
    {
      // Our reference goes before the resume, so the outcome dies on the caller's thread.
      auto outcome = std::move(outcome_);
      try {
        if constexpr (std::is_void_v<R>) {
          std::invoke(*fn_);
          outcome->value.emplace();
        } else {
          outcome->value.emplace(std::invoke(*fn_));
        }
      } catch (...) {
        outcome->error = std::current_exception();
      }
      fn_.reset();
    }
    postResume(home_, caller_);
  }

 private:
  std::optional<F> fn_;
  std::shared_ptr<WorkerOutcome<R>> outcome_;
  QObject* home_ = nullptr;
  std::coroutine_handle<> caller_;
};

template <typename F>
class WorkerAwaiter {
 public:
  using R = std::invoke_result_t<F&>;

  WorkerAwaiter(QThreadPool& pool, std::unique_ptr<WorkerJob<F>> job,
                std::shared_ptr<WorkerOutcome<R>> outcome)
      : pool_(pool), job_(std::move(job)), outcome_(std::move(outcome)) {}

  bool await_ready() const noexcept { return false; }

  void await_suspend(std::coroutine_handle<> caller) {
    job_->prepare(outcome_, currentThreadContext(), caller);
    // The pool deletes the job (autoDelete) when run() returns.
    pool_.start(job_.release());
  }

  void await_resume() const noexcept {}

 private:
  QThreadPool& pool_;
  std::unique_ptr<WorkerJob<F>> job_;
  std::shared_ptr<WorkerOutcome<R>> outcome_;
};

template <typename F>
QCoro::Task<std::invoke_result_t<F&>> awaitWorkerJob(QThreadPool& pool,
                                                     std::unique_ptr<WorkerJob<F>> job) {
  using R = std::invoke_result_t<F&>;
  auto outcome = std::make_shared<WorkerOutcome<R>>();
  co_await WorkerAwaiter<F>(pool, std::move(job), outcome);
  if (outcome->error) std::rethrow_exception(outcome->error);
  if constexpr (!std::is_void_v<R>) co_return std::move(*outcome->value);
}

}  // namespace detail

// Runs the plain function `fn` on a thread of Qt's global pool, the one QtConcurrent uses, so
// CPU work from both shares one pool sized to the machine (a QtConcurrent map called inside
// `fn` is safe: the blocked thread takes part in its own map). The call is handed to the pool
// at once; the Task resumes on the thread that called runOnWorker(), which must run an event
// loop and is where the Task must be awaited. Whatever `fn` throws reaches the awaiter as the
// same exception (QFuture would wrap it in QUnhandledException). `fn` and its captures are
// destroyed on the worker before the awaiter resumes. If the calling thread's loop is gone by
// then, the awaiter is never resumed.
//
//   auto read = [bytes = std::move(body)] { return readItems(bytes); };
//   auto items = co_await runOnWorker(std::move(read));
//
// The overload with a pool runs `fn` there instead: a pool of one thread runs its calls one at
// a time, in the order they were made.
//
// The lambda is named first because GCC 12 destroys twice a lambda created as a temporary
// inside a co_await expression (see RepositoryExecutor).
template <typename F>
QCoro::Task<std::invoke_result_t<F&>> runOnWorker(QThreadPool& pool, F fn) {
  using R = std::invoke_result_t<F&>;
  static_assert(!std::is_reference_v<R>, "return a value: a reference would dangle");
  static_assert(!detail::IsQCoroTask<R>::value,
                "a worker has no event loop to resume a coroutine on");
  // Not a coroutine itself: the callable lives only in the job, never in a frame here.
  return detail::awaitWorkerJob(pool, std::make_unique<detail::WorkerJob<F>>(std::move(fn)));
}

template <typename F>
QCoro::Task<std::invoke_result_t<F&>> runOnWorker(F fn) {
  return runOnWorker(*QThreadPool::globalInstance(), std::move(fn));
}

}  // namespace velmora
