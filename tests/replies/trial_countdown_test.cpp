/*
 * Checks that a trial report is reduced to a status, a remaining span and an anchor, and that the
 * countdown is then worked out from those alone. The span is the difference between two server
 * instants, so the device's calendar time plays no part. Parsing and display both take a clock
 * reading as a plain number, which lets the tests jump hours ahead without waiting. Only the last
 * test reads the real monotonic clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/replies/trial_countdown_reader.h"

namespace velmora {
namespace {

using Status = TrialCountdown::Status;

constexpr double kInf = std::numeric_limits<double>::infinity();
// Not zero, so a stored anchor can be told from the zero anchor that passive and unavailable
// results carry.
constexpr double kAnchor = 100;

// The element points into memory owned by the parser, so it has to be read before this function
// returns; the countdown handed back outlives both. EXPECT is used because gtest's ASSERT macros
// cannot be used in a function that returns a value.
TrialCountdown parseText(const std::string& text, double at = kAnchor) {
  simdjson::dom::parser parser;
  const simdjson::padded_string padded(text);
  simdjson::dom::element root;
  EXPECT_EQ(parser.parse(padded).get(root), simdjson::SUCCESS) << text;
  return parseTrialCountdown(root, at);
}

// Both instants are inserted as raw JSON, so a caller can pass a number, null or {} to test wrong
// types. Real dates must go through quoted() first.
std::string report(const std::string& status, const std::string& serverNow,
                   const std::string& endsAt) {
  return R"({"status":")" + status + R"(","serverNow":)" + serverNow + R"(,"endsAt":)" + endsAt +
         "}";
}

std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// Each status survives the trip to text and back. Matching is exact: other capitals or a trailing
// space give nullopt, not a near match.
TEST(TrialCountdown, StatusRawValuesAreExact) {
  for (Status status :
       {Status::none, Status::pending, Status::active, Status::expired, Status::unavailable}) {
    EXPECT_EQ(trialStatusFromRawValue(rawValue(status)), status);
  }
  EXPECT_EQ(trialStatusFromRawValue("PENDING"), std::nullopt);
  EXPECT_EQ(trialStatusFromRawValue("active "), std::nullopt);
}

// An absent report, a root that is not an object and an unknown or non-text status all end as the
// default countdown, whose label is empty. They do not become unavailable, which has a label of
// its own.
TEST(TrialCountdown, ReportsWithoutAUsableStatusAreNone) {
  EXPECT_EQ(parseTrialCountdown(std::nullopt, kAnchor), TrialCountdown{});
  for (const char* text :
       {R"("active")", "[]", "null", "{}", "3", R"({"status":"PENDING"})", R"({"status":1})",
        R"({"status":null})", R"({"state":"active"})", R"({"status":["active"]})"}) {
    const TrialCountdown countdown = parseText(text);
    EXPECT_EQ(countdown, TrialCountdown{}) << text;
    EXPECT_EQ(countdown.text(kAnchor), "") << text;
  }
}

// The dates here are valid and an hour apart, yet the span and anchor stay 0, which shows that
// these statuses ignore them.
TEST(TrialCountdown, PassiveStatusesReadNothingElse) {
  const std::string dates =
      R"(,"serverNow":"2024-01-01T00:00:00Z","endsAt":"2024-01-01T01:00:00Z"})";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"none", ""},
      {"pending", "Deneme hazırlanıyor"},
      {"unavailable", "Deneme süresi doğrulanıyor"},
  };
  for (const auto& [status, label] : cases) {
    // The dates text begins with a comma and closes the object, so it has to follow directly after
    // the quoted status.
    const TrialCountdown countdown = parseText(R"({"status":")" + status + "\"" + dates);
    EXPECT_EQ(rawValue(countdown.initialStatus), status);
    EXPECT_EQ(countdown.remainingAtAnchor, 0);
    EXPECT_EQ(countdown.anchor, 0);
    EXPECT_EQ(countdown.text(kAnchor), label);
    EXPECT_EQ(countdown.remainingSeconds(kAnchor), 0);
  }
  // Even with a broken clock reading, a passive status is kept.
  EXPECT_EQ(parseText(R"({"status":"pending"})", -5).initialStatus, Status::pending);
}

// An active report needs an end after serverNow and at most 31 days away: 2678400 seconds is
// accepted and one more is not. An expired report needs an end no later than serverNow. Offsets
// count, so 12:00 at +03:00 is 09:00 UTC, and an end at 12:00 UTC leaves 10800 seconds.
TEST(TrialCountdown, ActiveAndExpiredNeedTwoPlausibleInstantsAndASpan) {
  const std::string hour = quoted("2024-03-10T12:00:00Z");
  struct Case {
    std::string text;
    double at;
    TrialCountdown expected;
  };
  // What an active or expired report becomes when a date, the span or the clock reading fails: the
  // status changes and both numbers drop to zero.
  const TrialCountdown unavailable{Status::unavailable, 0, 0};
  // The clock reading must be finite and not negative; 0 is accepted. The length limit is met
  // exactly by 20 characters up to the dot, 43 zeros and the Z, 64 bytes in all, so 44 zeros fail.
  // The year limits include the first instant of 2100 but not a millisecond more.
  const std::vector<Case> cases = {
      {report("active", hour, quoted("2024-03-10T13:00:00.500Z")),
       kAnchor,
       {Status::active, 3600.5, kAnchor}},
      {report("active", quoted("2024-03-10T12:00:00.000+03:00"), quoted("2024-03-10T12:00:00Z")),
       kAnchor,
       {Status::active, 10800, kAnchor}},
      {report("active", hour, quoted("2024-04-10T12:00:00Z")),
       kAnchor,
       {Status::active, 2678400, kAnchor}},
      {report("active", hour, quoted("2024-04-10T12:00:01Z")), kAnchor, unavailable},
      {report("active", hour, hour), kAnchor, unavailable},
      {report("active", hour, quoted("2024-03-10T11:00:00Z")), kAnchor, unavailable},
      {R"({"status":"active"})", kAnchor, unavailable},
      {R"({"status":"active","serverNow":"2024-03-10T12:00:00Z"})", kAnchor, unavailable},
      {report("active", hour, quoted("2024-03-10T13:00:00Z")), -1, unavailable},
      {report("active", hour, quoted("2024-03-10T13:00:00Z")), kInf, unavailable},
      {report("active", hour, quoted("2024-03-10T13:00:00Z")),
       std::numeric_limits<double>::quiet_NaN(), unavailable},
      {report("active", hour, quoted("2024-03-10T13:00:00Z")), 0, {Status::active, 3600, 0}},
      {report("expired", hour, hour), kAnchor, {Status::expired, 0, kAnchor}},
      {report("expired", hour, quoted("2024-03-09T12:00:00Z")),
       kAnchor,
       {Status::expired, 0, kAnchor}},
      {report("expired", hour, quoted("2024-03-10T12:00:01Z")), kAnchor, unavailable},
      {report("expired", hour, hour), -kInf, unavailable},
      // The date rule: strings only, at most 64 bytes, a zone, 2000 ... 2100.
      {report("active", "1710072000", quoted("2024-03-10T13:00:00Z")), kAnchor, unavailable},
      {report("active", hour, quoted("2024-03-10T13:00:00")), kAnchor, unavailable},
      {report("active", hour, quoted("2024-03-10 13:00:00Z")), kAnchor, unavailable},
      {report("active", hour, quoted("2024-03-10T13:00:00." + std::string(43, '0') + "Z")),
       kAnchor,
       {Status::active, 3600, kAnchor}},
      {report("active", hour, quoted("2024-03-10T13:00:00." + std::string(44, '0') + "Z")), kAnchor,
       unavailable},
      {report("expired", quoted("1999-12-31T23:59:59Z"), quoted("1999-12-31T23:59:59Z")), kAnchor,
       unavailable},
      {report("expired", quoted("2000-01-01T00:00:00Z"), quoted("2000-01-01T00:00:00Z")),
       kAnchor,
       {Status::expired, 0, kAnchor}},
      {report("expired", quoted("2100-01-01T00:00:00Z"), quoted("2100-01-01T00:00:00Z")),
       kAnchor,
       {Status::expired, 0, kAnchor}},
      {report("expired", quoted("2100-01-01T00:00:00.001Z"), quoted("2099-01-01T00:00:00Z")),
       kAnchor, unavailable},
      {report("expired", quoted("2101-01-01T00:00:00Z"), quoted("2024-01-01T00:00:00Z")), kAnchor,
       unavailable},
      {report("active", "null", quoted("2024-03-10T13:00:00Z")), kAnchor, unavailable},
      {report("active", "{}", quoted("2024-03-10T13:00:00Z")), kAnchor, unavailable},
      // A duplicated key reads as its last value.
      {R"({"status":"pending","status":"active","serverNow":"2024-03-10T12:00:00Z",)"
       R"("endsAt":"2024-03-10T12:00:10Z"})",
       kAnchor,
       {Status::active, 10, kAnchor}},
  };
  // Compared field by field, so a failure shows whether the status, the span or the anchor is
  // wrong.
  for (const auto& c : cases) {
    const TrialCountdown countdown = parseText(c.text, c.at);
    EXPECT_EQ(countdown.initialStatus, c.expected.initialStatus) << c.text << " at " << c.at;
    EXPECT_EQ(countdown.remainingAtAnchor, c.expected.remainingAtAnchor) << c.text;
    EXPECT_EQ(countdown.anchor, c.expected.anchor) << c.text;
  }
}

TEST(TrialCountdown, CountsDownFromTheAnchorAndNeverUp) {
  const TrialCountdown countdown = parseText(
      report("active", quoted("2024-03-10T12:00:00Z"), quoted("2024-03-10T13:00:00.500Z")));
  struct Case {
    double at;
    std::int64_t remaining;
    Status status;
    std::string label;
  };
  // A reading before the anchor must not lengthen the trial, so 50 seconds earlier still gives
  // 3601. Infinity and NaN count as ended: a broken clock does not keep a trial running.
  const std::vector<Case> cases = {
      {kAnchor, 3601, Status::active, "Deneme \u00B7 01:00:01"},
      {kAnchor - 50, 3601, Status::active, "Deneme \u00B7 01:00:01"},
      {kAnchor + 0.5, 3600, Status::active, "Deneme \u00B7 01:00:00"},
      {kAnchor + 0.6, 3600, Status::active, "Deneme \u00B7 01:00:00"},
      {kAnchor + 3599.5, 1, Status::active, "Deneme \u00B7 00:00:01"},
      {kAnchor + 3600.4, 1, Status::active, "Deneme \u00B7 00:00:01"},
      {kAnchor + 3600.5, 0, Status::expired, "Denemen sona erdi"},
      {kAnchor + 1e9, 0, Status::expired, "Denemen sona erdi"},
      {kInf, 0, Status::expired, "Denemen sona erdi"},
      {std::numeric_limits<double>::quiet_NaN(), 0, Status::expired, "Denemen sona erdi"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(countdown.remainingSeconds(c.at), c.remaining) << c.at;
    EXPECT_EQ(countdown.status(c.at), c.status) << c.at;
    EXPECT_EQ(countdown.text(c.at), c.label) << c.at;
  }
}

// Hours are not wrapped into days: 2678400 seconds is 744 hours and needs three digits. 3725
// splits into 1 hour, 2 minutes and 5 seconds, and 0.25 rounds up to a full second.
TEST(TrialCountdown, LabelPadsEachPartAndLetsHoursGrow) {
  const std::vector<std::pair<double, std::string>> cases = {
      {3725, "01:02:05"},  {59, "00:00:59"},       {60, "00:01:00"},
      {36000, "10:00:00"}, {2678400, "744:00:00"}, {0.25, "00:00:01"},
  };
  for (const auto& [span, time] : cases) {
    // Built directly with anchor 0 and read at 0, so no time has passed and the label shows the
    // span itself.
    const TrialCountdown countdown{Status::active, span, 0};
    EXPECT_EQ(countdown.text(0), "Deneme \xC2\xB7 " + time) << span;
  }
  EXPECT_EQ((TrialCountdown{Status::expired, 0, 5}).text(5), "Denemen sona erdi");
  EXPECT_EQ((TrialCountdown{Status::expired, 0, 5}).status(5), Status::expired);
}

// Eight threads race for the first reading, so the clock's origin has to be set up correctly under
// concurrent first use.
TEST(TrialMonotonicClock, ReadingsStartNearZeroAndNeverGoBack) {
  std::vector<double> firsts(8);
  std::vector<std::thread> threads;
  // Each thread writes to its own element, and the vector is not resized while they run, so the
  // captured references stay valid.
  for (double& first : firsts)
    threads.emplace_back([&first] { first = TrialMonotonicClock::now(); });
  // Joining comes before the results are read, since the writes are otherwise unsynchronised.
  // Destroying a thread that is still joinable would also end the process.
  for (auto& thread : threads) thread.join();
  for (double first : firsts) {
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 60);  // one origin for the process, taken at first use
  }
  double previous = TrialMonotonicClock::now();
  // Equal neighbours are allowed, because two quick readings can fall on the same clock tick.
  for (int i = 0; i < 1000; ++i) {
    const double reading = TrialMonotonicClock::now();
    EXPECT_GE(reading, previous);
    previous = reading;
  }
}

}  // namespace
}  // namespace velmora
