/*
 * Turns the account reply's countdown into a status with a remaining span tied to the caller's
 * clock reading. The span is the difference of two server instants, so a wrong local clock cannot
 * alter its length. Each instant must pass serverInstant() before it is used, and times that
 * contradict the stated status give an unavailable result.
 */
#include "core/replies/trial_countdown_reader.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string_view>

namespace velmora {

namespace {

// Server instants outside 2000-01-01 ... 2100-01-01 (Unix seconds) are not believed.
constexpr double kEarliestUnixSeconds = 946'684'800;
constexpr double kLatestUnixSeconds = 4'102'444'800;
constexpr std::size_t kMaximumDateBytes = 64;

std::optional<Date> serverInstant(simdjson::dom::object object, std::string_view key) {
  const JSONField value = field(object, key);
  const auto text = jsonString(value);
  if (!text || text->size() > kMaximumDateBytes) return std::nullopt;
  const auto date = parseISO8601Date(*text);
  if (!date) return std::nullopt;
  const double unixSeconds = unixSecondsFromDate(*date);
  // The range test is negated so that NaN, which fails both comparisons, is refused too.
  if (!(unixSeconds >= kEarliestUnixSeconds && unixSeconds <= kLatestUnixSeconds)) {
    return std::nullopt;
  }
  return date;
}

}  // namespace

TrialCountdown parseTrialCountdown(const JSONField& value, double at) {
  const TrialCountdown none;
  using Status = TrialCountdown::Status;
  const TrialCountdown unavailable{Status::unavailable, 0, 0};

  simdjson::dom::object object;
  if (!value || value->get_object().get(object) != simdjson::SUCCESS || object.size() == 0) {
    return none;
  }
  const auto statusText = jsonString(field(object, "status"));
  if (!statusText) return none;
  const auto status = trialStatusFromRawValue(*statusText);
  if (!status) return none;
  // Other statuses are returned without looking at the clock or the instants, so bad times cannot
  // spoil them.
  if (*status != Status::active && *status != Status::expired) return {*status, 0, 0};

  if (!std::isfinite(at) || at < 0) return unavailable;
  const auto serverNow = serverInstant(object, "serverNow");
  if (!serverNow) return unavailable;
  const auto endsAt = serverInstant(object, "endsAt");
  if (!endsAt) return unavailable;

  // With endsAt 1,000 seconds after serverNow the span is 1,000: an active report may keep it, an
  // expired one contradicts it. A span of exactly 0 fits only an expired report.
  const double span = *endsAt - *serverNow;
  if (*status == Status::active) {
    if (span > 0 && span <= TrialCountdown::kMaximumSpan) return {Status::active, span, at};
    return unavailable;
  }
  if (span <= 0) return {Status::expired, 0, at};
  return unavailable;
}

}  // namespace velmora
