#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <utility>

namespace velmora {

// The end of one awaited call: its value, or the exception it ended with (then no value).
template <typename T>
struct Captured {
  std::optional<T> value;
  std::exception_ptr failure;
};

// Awaits `task` and keeps its exception instead of throwing it, so a caller can check that it
// still matters (owner alive, same generation) before deciding what a failure means.
template <typename T>
QCoro::Task<Captured<T>> captured(QCoro::Task<T> task) {
  Captured<T> outcome;
  try {
    outcome.value = co_await std::move(task);
  } catch (...) {
    outcome.failure = std::current_exception();
  }
  co_return outcome;
}

}  // namespace velmora
