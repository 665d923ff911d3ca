#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_readers.h"

namespace velmora {

// Seconds on a clock that keeps counting while the machine sleeps and ignores wall-clock
// changes, measured from an origin taken once per process at first use. Readings are only
// comparable within one run.
struct TrialMonotonicClock {
  static double now();
};

// The server's trial state, anchored on a TrialMonotonicClock reading so the screens can count
// down without trusting the wall clock. Time passes only through the readings handed in.
struct TrialCountdown {
  enum class Status { none, pending, active, expired, unavailable };

  Status initialStatus = Status::none;
  double remainingAtAnchor = 0;  // seconds; non-zero only for `active`
  double anchor = 0;             // clock reading at parse time for `active` and `expired`

  Status status(double at) const noexcept;
  std::int64_t remainingSeconds(double at) const noexcept;  // whole seconds, rounded up
  std::string text(double at) const;

  // The longest trial we believe: 31 days.
  static constexpr double kMaximumSpan = 2'678'400;

  friend bool operator==(const TrialCountdown&, const TrialCountdown&) = default;
};

std::string_view rawValue(TrialCountdown::Status status) noexcept;
std::optional<TrialCountdown::Status> trialStatusFromRawValue(std::string_view text) noexcept;

}  // namespace velmora
