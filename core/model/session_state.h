#pragma once

#include <optional>
#include <string>

#include "core/model/account.h"
#include "core/model/welcome_offer.h"
#include "core/text/unicode.h"

namespace velmora {

// What the application holds about the current session; compared to tell whether it changed.
struct SessionState {
  Account account;
  std::optional<WelcomeOffer> welcomeOffer;
  // "<account>:<source version>", plus "/paid-content-v1" when the provider session includes
  // adult content; empty when no provider session is known.
  std::string sourceScope;

  friend bool operator==(const SessionState& a, const SessionState& b) {
    return a.account == b.account && a.welcomeOffer == b.welcomeOffer &&
           text::canonicallyEqual(a.sourceScope, b.sourceScope);
  }
};

}  // namespace velmora
