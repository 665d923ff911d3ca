#pragma once

#include <optional>
#include <string_view>

#include "core/model/case_error.h"

namespace velmora {

struct EmailLoginErrorTraits {
  enum Case {
    invalidEmail,
    invalidCode,
    invalidCredentials,
    invalidName,
    invalidPassword,
    registrationRequired,
    conflict,
    unavailable,
    delivery,
    limited,
    cooldown,
    installationLimit,
    registrationIPLimit,
    unverifiedAccount,
    accountUnavailable,
    retainedSession,
  };
  static std::string_view description(Case c) noexcept;
  // The service's reason code of a case.
  static std::string_view rawValue(Case c) noexcept;
  static std::optional<Case> fromRawValue(std::string_view raw) noexcept;
};

// Failures of the e-mail sign-in; the raw values are the service's reason codes.
using EmailLoginError = CaseError<EmailLoginErrorTraits>;

}  // namespace velmora
