#pragma once

#include "core/json/json_readers.h"
#include "core/model/trial_countdown.h"

namespace velmora {

// Reads the account reply's "trialCountdown" value (absent when the key is missing) at clock
// reading `at`. Never fails: no usable status is `none`, an implausible active or expired
// report is `unavailable`.
TrialCountdown parseTrialCountdown(const JSONField& value, double at);

}  // namespace velmora
