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

// Server instants outside 2000-01-01 ... 2100-01-01 (Unix seconds) are not believed.
constexpr double kEarliestUnixSeconds = 946'684'800;
constexpr double kLatestUnixSeconds = 4'102'444'800;
constexpr std::size_t kMaximumDateBytes = 64;

double bootTimeSeconds() {
  timespec ts{};
  ::clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

std::optional<Date> serverInstant(simdjson::dom::object object, std::string_view key) {
  const JSONField value = field(object, key);
  const auto text = jsonString(value);
  if (!text || text->size() > kMaximumDateBytes) return std::nullopt;
  const auto date = parseISO8601Date(*text);
  if (!date) return std::nullopt;
  const double unixSeconds = unixSecondsFromDate(*date);
  if (!(unixSeconds >= kEarliestUnixSeconds && unixSeconds <= kLatestUnixSeconds)) {
    return std::nullopt;
  }
  return date;
}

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

TrialCountdown TrialCountdown::parse(const JSONField& value, double at) {
  const TrialCountdown none;
  const TrialCountdown unavailable{Status::unavailable, 0, 0};

  simdjson::dom::object object;
  if (!value || value->get_object().get(object) != simdjson::SUCCESS || object.size() == 0) {
    return none;
  }
  const auto statusText = jsonString(field(object, "status"));
  if (!statusText) return none;
  const auto status = trialStatusFromRawValue(*statusText);
  if (!status) return none;
  if (*status != Status::active && *status != Status::expired) return {*status, 0, 0};

  if (!std::isfinite(at) || at < 0) return unavailable;
  const auto serverNow = serverInstant(object, "serverNow");
  if (!serverNow) return unavailable;
  const auto endsAt = serverInstant(object, "endsAt");
  if (!endsAt) return unavailable;

  const double span = *endsAt - *serverNow;
  if (*status == Status::active) {
    if (span > 0 && span <= kMaximumSpan) return {Status::active, span, at};
    return unavailable;
  }
  if (span <= 0) return {Status::expired, 0, at};
  return unavailable;
}

std::int64_t TrialCountdown::remainingSeconds(double at) const noexcept {
  if (initialStatus != Status::active || !std::isfinite(at)) return 0;
  const double elapsed = at - anchor;
  // A reading older than the anchor (or a broken anchor) never adds time.
  double left = elapsed >= 0 ? remainingAtAnchor - elapsed : remainingAtAnchor;
  if (!(left > 0)) return 0;
  // Parsed values stay within 31 days; the bound only keeps a hand-built value's cast defined.
  return static_cast<std::int64_t>(std::ceil(std::fmin(left, 1e15)));
}

TrialCountdown::Status TrialCountdown::status(double at) const noexcept {
  if (initialStatus != Status::active) return initialStatus;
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
  const std::int64_t s = remainingSeconds(at);
  if (s == 0) return "Denemen sona erdi";
  const std::int64_t hours = s / 3600;
  const std::int64_t minutes = s / 60 - hours * 60;
  const std::int64_t seconds = s - (s / 60) * 60;
  return "Deneme \u00B7 " + twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(seconds);
}

}  // namespace velmora
