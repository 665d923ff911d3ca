#pragma once

namespace velmora {

// A point in time: seconds since 2001-01-01 00:00:00 UTC, in memory and in every coded form.
using Date = double;

// A moment before any real one (0001-01-01 00:00:00 UTC): "never" for last-checked times.
inline constexpr Date kDistantPast = -63'114'076'800.0;
// A moment after any real one (4001-01-01 00:00:00 UTC): "not yet" for deadlines.
inline constexpr Date kDistantFuture = 63'113'904'000.0;

// Seconds from 1970-01-01 to 2001-01-01.
inline constexpr double kReferenceDateSince1970 = 978307200.0;

constexpr Date dateFromUnixSeconds(double unixSeconds) {
  return unixSeconds - kReferenceDateSince1970;
}
constexpr double unixSecondsFromDate(Date date) {
  return date + kReferenceDateSince1970;
}

}  // namespace velmora
