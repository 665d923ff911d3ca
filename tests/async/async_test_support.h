#pragma once

#include <exception>
#include <optional>
#include <type_traits>
#include <variant>

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include "core/async/cancellation_error.h"

namespace velmora::testing {

// What a task ended with. QCoro 0.8's waitFor never returns when the awaited task throws, so
// tests await through capture(), which turns the exception into data.
template <typename T>
struct Outcome {
  std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
  std::exception_ptr error;

  template <typename E>
  std::optional<E> errorAs() const {
    if (!error) return std::nullopt;
    try {
      std::rethrow_exception(error);
    } catch (const E& e) {
      return e;
    } catch (...) {
      return std::nullopt;
    }
  }
  bool cancelled() const { return errorAs<CancellationError>().has_value(); }
};

template <typename T>
QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task) {
  Outcome<T> outcome;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await task;
      outcome.value.emplace();
    } else {
      outcome.value.emplace(co_await task);
    }
  } catch (...) {
    outcome.error = std::current_exception();
  }
  co_return outcome;
}

// Runs the event loop until `task` ends. Only for tasks that are certain to end.
template <typename T>
Outcome<T> finish(QCoro::Task<T> task) {
  return QCoro::waitFor(capture(std::move(task)));
}

// Delivers the events already posted to this thread, and those they post in turn, without
// waiting for anything: whatever is still pending afterwards is really waiting.
inline void settle() {
  for (int i = 0; i < 8; ++i) QCoreApplication::sendPostedEvents();
}

}  // namespace velmora::testing
