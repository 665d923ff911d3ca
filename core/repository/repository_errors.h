#pragma once

#include <exception>

#include "core/async/cancellation_error.h"
#include "core/model/velmora_error.h"

namespace velmora::repository {

// The outcome of an operation whose sign-in, source or viewer changed while it waited.
[[noreturn]] inline void stale() {
  throw VelmoraError(VelmoraError::staleSource);
}

// Whether a captured failure is the given case of VelmoraError.
inline bool isVelmoraError(const std::exception_ptr& error, VelmoraError::Case c) {
  try {
    std::rethrow_exception(error);
  } catch (const VelmoraError& e) {
    return e == c;
  } catch (...) {
    return false;
  }
}

using velmora::isCancellation;

}  // namespace velmora::repository
