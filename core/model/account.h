#pragma once

#include <optional>
#include <string>

#include "core/model/date.h"
#include "core/model/trial_countdown.h"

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

  friend bool operator==(const Account&, const Account&) = default;
};

}  // namespace velmora
