#pragma once

#include <exception>
#include <optional>

#include "core/async/cancellation_error.h"
#include "core/model/email_login_error.h"
#include "core/model/velmora_error.h"

namespace velmora::error_cases {

// What the store needs to know of a caught failure: whether it is a cancellation (never shown)
// and which case of the two error enumerations it is, if any.
using velmora::isCancellation;

inline std::optional<VelmoraError::Case> velmoraCase(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const VelmoraError& e) {
    return e.errorCase();
  } catch (...) {
    return std::nullopt;
  }
}

inline std::optional<EmailLoginError::Case> emailCase(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const EmailLoginError& e) {
    return e.errorCase();
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace velmora::error_cases
