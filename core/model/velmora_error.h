#pragma once

#include <string_view>

#include "core/model/case_error.h"

namespace velmora {

struct VelmoraErrorTraits {
  enum Case {
    invalidData,
    authentication,
    accessExpired,
    staleSource,
    network,
    limit,
    keychain,
    keychainPermission,
    updateUnavailable,
  };
  static std::string_view description(Case c) noexcept;
};

// The general error of the core: what kind of trouble the user is in, not which call failed.
using VelmoraError = CaseError<VelmoraErrorTraits>;

}  // namespace velmora
