#pragma once

#include <exception>
#include <optional>
#include <string>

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

// A failure for the log: its kind (the text the screens show for it), never the input that led
// to it.
inline std::string kindOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const CancellationError&) {
    return "cancelled";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an unexpected failure";
  }
}

}  // namespace velmora::error_cases
