#pragma once

#include <optional>
#include <string>

#include "core/model/date.h"
#include "core/model/trial_countdown.h"
#include "core/text/unicode.h"

namespace velmora {

// The signed-in account as the application shows it.
struct Account {
  std::string id;
  std::string codeSuffix;  // short form of the account code shown to the user
  std::string packageTitle;
  std::optional<Date> expiresAt;  // end of access, when known
  bool canPlay = false;
  bool trial = false;
  std::string message;
  TrialCountdown trialCountdown;

  // Field by field; the service's texts under canonical equivalence.
  friend bool operator==(const Account& a, const Account& b) {
    using text::canonicallyEqual;
    return canonicallyEqual(a.id, b.id) && canonicallyEqual(a.codeSuffix, b.codeSuffix) &&
           canonicallyEqual(a.packageTitle, b.packageTitle) && a.expiresAt == b.expiresAt &&
           a.canPlay == b.canPlay && a.trial == b.trial && canonicallyEqual(a.message, b.message) &&
           a.trialCountdown == b.trialCountdown;
  }
};

}  // namespace velmora
