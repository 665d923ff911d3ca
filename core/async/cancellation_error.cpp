/*
 * Gives cancellation an exception type of its own, so a captured failure can be recognised by
 * type.
 */
#include "core/async/cancellation_error.h"

namespace velmora {

const char* CancellationError::what() const noexcept {
  return "operation cancelled";
}

void throwIfCancelled(const std::stop_token& token) {
  if (token.stop_requested()) throw CancellationError();
}

bool isCancellation(const std::exception_ptr& error) noexcept {
  try {
    // `error` must not be null: std::rethrow_exception requires an exception.
    std::rethrow_exception(error);
  } catch (const CancellationError&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace velmora
