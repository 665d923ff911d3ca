// The programme guide's clock rules: what is on air at an instant, and the time and date texts
// of a start in a fixed time zone.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/browse/programme_schedule.h"

namespace velmora {
namespace {

// 2026-03-10 21:30:00 in Istanbul (UTC+3) is 18:30:00 UTC.
constexpr double kEvening = 1'773'167'400.0 - kReferenceDateSince1970;

TEST(ProgrammeScheduleTest, OnAirFromTheStartIncludedToTheEndExcluded) {
  const Programme news{"Haberler", kEvening, kEvening + 1800};
  struct Case {
    double offset;
    bool live;
  };
  const std::vector<Case> cases = {{-0.001, false},  {0, true},     {900, true},
                                   {1799.999, true}, {1800, false}, {3600, false}};
  for (const Case& c : cases) EXPECT_EQ(isOnAir(news, kEvening + c.offset), c.live) << c.offset;
  const Programme empty{"Boş", kEvening, kEvening};  // ends as it starts: never on air
  EXPECT_FALSE(isOnAir(empty, kEvening));
}

TEST(ProgrammeScheduleTest, TimesAndDatesInTheGivenZone) {
  const ProgrammeClock istanbul("Europe/Istanbul");
  EXPECT_EQ(istanbul.timeText(kEvening), "21:30");
  EXPECT_EQ(istanbul.timeText(kEvening + 9 * 3600), "06:30");
  EXPECT_EQ(istanbul.dateText(kEvening), "10 Mar");
  EXPECT_EQ(istanbul.dateText(kEvening - 60 * 86400), "9 Oca");

  const ProgrammeClock utc("UTC");
  EXPECT_EQ(utc.timeText(kEvening), "18:30");
}

TEST(ProgrammeScheduleTest, TheDateLineShowsOnlyForAnotherDay) {
  const ProgrammeClock istanbul("Europe/Istanbul");
  const ProgrammeClock utc("UTC");
  struct Case {
    double start;  // relative to 21:30 Istanbul, 18:30 UTC
    const char* istanbulLine;
    const char* utcLine;
  };
  const std::vector<Case> cases = {
      {0, "", ""},
      {2.5 * 3600 - 1, "", ""},    // 23:59:59 in Istanbul
      {2.5 * 3600, "11 Mar", ""},  // midnight in Istanbul, 21:00 UTC
      {5.5 * 3600, "11 Mar", "11 Mar"},
      {-21.5 * 3600, "", "9 Mar"},  // 00:00 in Istanbul, the day before in UTC
      {-21.5 * 3600 - 1, "9 Mar", "9 Mar"},
      {365 * 86400.0, "10 Mar", "10 Mar"},  // the same day of another year is another day
  };
  for (const Case& c : cases) {
    EXPECT_EQ(istanbul.dateLine(kEvening + c.start, kEvening), c.istanbulLine) << c.start;
    EXPECT_EQ(utc.dateLine(kEvening + c.start, kEvening), c.utcLine) << c.start;
  }
}

}  // namespace
}  // namespace velmora
