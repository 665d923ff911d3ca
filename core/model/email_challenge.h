#pragma once

#include <string>
#include <variant>

#include "core/model/date.h"
#include "core/model/session_state.h"

namespace velmora {

// A pending e-mail code challenge, kept by the caller between the code request and the
// verification. The secret goes back to the service only; never log it.
struct EmailChallenge {
  std::string id;           // "challengeId" as sent (reads as a UUID)
  std::string secret;       // "challengeSecret"
  std::string maskedEmail;  // the address as the service shows it
  Date expiresAt = 0;
  Date resendAt = 0;  // never after expiresAt

  friend bool operator==(const EmailChallenge&, const EmailChallenge&) = default;
};

// The outcome of a verified code: the installed session of an existing account, or the
// registration token of an address without one.
struct EmailRegistrationToken {
  std::string token;
  friend bool operator==(const EmailRegistrationToken&, const EmailRegistrationToken&) = default;
};
using EmailVerification = std::variant<SessionState, EmailRegistrationToken>;

}  // namespace velmora
