#pragma once

#include <functional>
#include <optional>

#include "core/model/velmora_error.h"

namespace velmora::testing {

// The case of the VelmoraError that `body` throws, or nothing when it returns normally.
// Any other exception escapes and fails the test.
inline std::optional<VelmoraError::Case> errorOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const VelmoraError& error) {
    return error.errorCase();
  }
  return std::nullopt;
}

}  // namespace velmora::testing
