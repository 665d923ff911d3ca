#pragma once

#include <string_view>

#include "core/model/case_error.h"

namespace velmora {

struct AccountEditErrorTraits {
  enum Case { invalid, duplicate, ownerRequired, missing, passwordUnavailable };
  static std::string_view description(Case c) noexcept;
};

// Failures of an account, contact or viewer-profile edit.
using AccountEditError = CaseError<AccountEditErrorTraits>;

}  // namespace velmora
