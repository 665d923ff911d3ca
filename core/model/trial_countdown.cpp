/*
 * Counts a trial down from a remaining time and the clock reading at which it was taken. The clock
 * gives seconds since its first use in the process, and callers pass such readings back in.
 * remainingSeconds() does the arithmetic, and status() and text() both build on it, so they agree
 * on the moment an active trial turns expired. The other states do not change with time.
 */
#include "core/model/trial_countdown.h"

#include <time.h>

#include <array>
#include <cmath>

namespace velmora {

namespace {

using Status = TrialCountdown::Status;

constexpr std::array<std::pair<Status, std::string_view>, 5> kRawValues = {{
    {Status::none, "none"},
    {Status::pending, "pending"},
    {Status::active, "active"},
    {Status::expired, "expired"},
    {Status::unavailable, "unavailable"},
}};

// CLOCK_BOOTTIME also advances during suspend, which CLOCK_MONOTONIC on Linux does not.
double bootTimeSeconds() {
  timespec ts{};
  ::clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Pads to at least two digits and never cuts: 5 gives "05", 120 gives "120". Expects a value of
// zero or more.
std::string twoDigits(std::int64_t value) {
  std::string text = std::to_string(value);
  if (value < 10) text.insert(text.begin(), '0');
  return text;
}

}  // namespace

double TrialMonotonicClock::now() {
  // A function-local static is initialised once, thread-safely, at first use.
  static const double origin = bootTimeSeconds();
  return bootTimeSeconds() - origin;
}

std::string_view rawValue(TrialCountdown::Status status) noexcept {
  for (const auto& [candidate, text] : kRawValues) {
    if (candidate == status) return text;
  }
  return {};
}

std::optional<TrialCountdown::Status> trialStatusFromRawValue(std::string_view text) noexcept {
  for (const auto& [status, candidate] : kRawValues) {
    if (candidate == text) return status;
  }
  return std::nullopt;
}

std::int64_t TrialCountdown::remainingSeconds(double at) const noexcept {
  // A NaN or infinite reading yields 0, so an active trial then reads as expired.
  if (initialStatus != Status::active || !std::isfinite(at)) return 0;
  const double elapsed = at - anchor;
  // A reading older than the anchor (or a broken anchor) never adds time.
  double left = elapsed >= 0 ? remainingAtAnchor - elapsed : remainingAtAnchor;
  // Written as a negation so that a NaN remainder also ends here instead of reaching the integer
  // cast.
  if (!(left > 0)) return 0;
  // Parsed values stay within 31 days; the bound only keeps a hand-built value's cast defined.
  return static_cast<std::int64_t>(std::ceil(std::fmin(left, 1e15)));
}

TrialCountdown::Status TrialCountdown::status(double at) const noexcept {
  if (initialStatus != Status::active) return initialStatus;
  // Because the seconds are rounded up, 0.2 s left counts as 1 and the trial stays active until
  // nothing is left.
  return remainingSeconds(at) == 0 ? Status::expired : Status::active;
}

std::string TrialCountdown::text(double at) const {
  switch (initialStatus) {
    case Status::none: return {};
    case Status::pending: return "Deneme hazırlanıyor";
    case Status::expired: return "Denemen sona erdi";
    case Status::unavailable: return "Deneme süresi doğrulanıyor";
    case Status::active: break;
  }
  // 3725 s gives 1 hour, 62 - 60 = 2 minutes and 3725 - 3720 = 5 seconds, shown as 01:02:05. Hours
  // are not wrapped into days, so 100 hours shows as 100:00:00.
  const std::int64_t s = remainingSeconds(at);
  if (s == 0) return "Denemen sona erdi";
  const std::int64_t hours = s / 3600;
  const std::int64_t minutes = s / 60 - hours * 60;
  const std::int64_t seconds = s - (s / 60) * 60;
  return "Deneme \u00B7 " + twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(seconds);
}

}  // namespace velmora
