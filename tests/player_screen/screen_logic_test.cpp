// The player screen's rules as tables: time texts, conversions, when the controls show,
// channel switching, the current programme, panel presence, seasons and the screen identity.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/player/player_screen_logic.h"

namespace velmora {
namespace {

using Logic = PlayerScreenLogic;

// Feeds hand-made catalogue items and plain numbers to the static functions of PlayerScreenLogic
// and compares the results with literal values. Nothing here needs an engine, a controller or a
// running clock: the current time and the playing item go in as arguments. Most tests loop over a
// local table, so a new case is usually one more row, and where a loop streams its inputs a
// failure names the row. The tests share no state and can run in any order.
CatalogItem channel(std::string id, MediaKind kind = MediaKind::live) {
  return CatalogItem(std::move(id), kind, "Kanal", "c", "", "", "ts", "acc:1", "", 0, 0, "", "", 0);
}

// The order is season, then number: episode("e", 2, 5) is the fifth episode of season 2. Swapping
// them still compiles, as both are 64-bit integers.
CatalogItem episode(std::string id, std::int64_t season, std::int64_t number) {
  return CatalogItem(std::move(id), MediaKind::episode, "Bölüm", "c", "", "", "mp4", "acc:1", "s1",
                     season, number, "", "", 0);
}

// Fractions are cut off, not rounded, so 59.9 stays "0:59" and never turns into a minute early.
// Negative, infinite and NaN inputs all read "0:00". The two huge rows stop at the largest 64-bit
// integer: 9223372036854775807 seconds are 2562047788015215 hours with 1807 seconds left, which is
// 30:07.
TEST(PlayerScreenLogic, FormatsTimesAndSurvivesEveryDouble) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "0:00"},
      {-0.0, "0:00"},
      {59.9, "0:59"},
      {75, "1:15"},
      {3599, "59:59"},
      {3599.999, "59:59"},
      {3600, "1:00:00"},
      {3725, "1:02:05"},
      {360000, "100:00:00"},
      {-1, "0:00"},
      {-1e300, "0:00"},
      {inf, "0:00"},
      {-inf, "0:00"},
      {std::nan(""), "0:00"},
      // Beyond the integer range: clamped, not undefined.
      {1e300, "2562047788015215:30:07"},
      {std::numeric_limits<double>::max(), "2562047788015215:30:07"},
  };
  for (const auto& c : cases) EXPECT_EQ(Logic::formatTime(c.seconds), c.text) << c.seconds;
}

// In C++, casting a double that does not fit the integer type is undefined, so the limits must be
// applied before the cast. NaN is neither above nor below a limit and has its own result, 0. The
// 3e9 rows tell the two functions apart: the value fits 64 bits but is beyond 2147483647, so only
// toInt clamps it.
TEST(PlayerScreenLogic, ConvertsDoublesToIntegersByClampingFirst) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::int64_t max64 = std::numeric_limits<std::int64_t>::max();
  const std::int64_t min64 = std::numeric_limits<std::int64_t>::min();
  const struct {
    double value;
    std::int64_t as64;
    int as32;
  } cases[] = {
      {2.9, 2, 2},
      {-2.9, -2, -2},
      {std::nan(""), 0, 0},
      {inf, max64, std::numeric_limits<int>::max()},
      {-inf, min64, std::numeric_limits<int>::min()},
      {9.3e18, max64, std::numeric_limits<int>::max()},
      {9223372036854775807.0, max64, std::numeric_limits<int>::max()},  // rounds to 2^63
      {-9223372036854775808.0, min64, std::numeric_limits<int>::min()},
      {3e9, 3'000'000'000, std::numeric_limits<int>::max()},
      {-3e9, -3'000'000'000, std::numeric_limits<int>::min()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Logic::toInt64(c.value), c.as64) << c.value;
    EXPECT_EQ(Logic::toInt(c.value), c.as32) << c.value;
  }
}

// Navigation and focus count only as a pair: either alone leaves the controls hidden, both
// together show them. Visible, panel and countdown are each enough alone.
TEST(PlayerScreenLogic, ControlsShowWhileAnyReasonHolds) {
  const struct {
    bool visible, navigation, focused, panel, countdown, shown;
  } cases[] = {
      {false, false, false, false, false, false}, {true, false, false, false, false, true},
      {false, true, true, false, false, true},    {false, true, false, false, false, false},
      {false, false, true, false, false, false},  {false, false, false, true, false, true},
      {false, false, false, false, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Logic::controlsShown(c.visible, c.navigation, c.focused, c.panel, c.countdown),
              c.shown)
        << c.visible << c.navigation << c.focused << c.panel << c.countdown;
  }
}

// The target is the playing index plus delta, wrapped into the list. From "a" (index 0) a delta of
// 4 gives 4 mod 3 = 1. A delta of -7 leaves -1 under C++'s signed remainder, which has to be
// lifted by 3 to reach 2.
TEST(PlayerScreenLogic, SwitchesChannelsWithWrapAround) {
  const std::vector<CatalogItem> three{channel("a"), channel("b"), channel("c")};
  const std::vector<CatalogItem> one{channel("a")};
  const std::optional<std::size_t> none;
  const struct {
    const std::vector<CatalogItem>* channels;
    CatalogItem playing;
    int delta;
    std::optional<std::size_t> target;
  } cases[] = {
      {&three, channel("b"), 1, 2},
      {&three, channel("b"), -1, 0},
      {&three, channel("c"), 1, 0},   // next of the last is the first
      {&three, channel("a"), -1, 2},  // previous of the first is the last
      {&three, channel("a"), 4, 1},   // any delta stays in range
      {&three, channel("a"), -7, 2},
      {&three, channel("a"), 3, none},  // back on itself: nothing
      {&one, channel("a"), 1, none},
      {&three, channel("x"), 1, none},                    // not in the list
      {&three, channel("a", MediaKind::movie), 1, none},  // not live
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Logic::switchChannelTarget(*c.channels, c.playing, c.delta), c.target)
        << c.playing.id << " " << c.delta;
  }
  // An empty list has no index to wrap to, and a remainder by zero is undefined, so this must end
  // in no target before any arithmetic.
  EXPECT_EQ(Logic::switchChannelTarget({}, channel("a"), 1), none);
}

// A programme covers its start but not its end. At 200 "Haberler" is over and "Film" answers; at
// 300 "Film" gives way to "Gece"; at 400 nothing is left.
TEST(PlayerScreenLogic, CurrentProgrammeIsTheFirstCoveringNow) {
  const std::vector<Programme> guide{
      {"Haberler", 100, 200}, {"Film", 150, 300}, {"Gece", 300, 400}};
  const struct {
    Date now;
    const char* title;  // null: none
  } cases[] = {
      {99, nullptr}, {100, "Haberler"}, {160, "Haberler"},  // the earlier of two overlapping
      {200, "Film"}, {300, "Gece"},     {400, nullptr},
  };
  for (const auto& c : cases) {
    const Programme* found = Logic::currentProgramme(guide, c.now);
    if (c.title == nullptr) {
      EXPECT_EQ(found, nullptr) << c.now;
    } else {
      // ASSERT leaves the test here on null; with EXPECT the next line would dereference it.
      ASSERT_NE(found, nullptr) << c.now;
      EXPECT_EQ(found->title, c.title) << c.now;
    }
  }
  EXPECT_EQ(Logic::currentProgramme({}, 150), nullptr);
}

TEST(PlayerScreenLogic, TitleBlockLinesScrubberRangeAndMuteButton) {
  EXPECT_EQ(Logic::episodeLine(episode("e", 2, 5)), "2. sezon · 5. bölüm");
  EXPECT_EQ(Logic::episodeLine(channel("m", MediaKind::movie)), "");
  EXPECT_EQ(Logic::episodeLine(channel("s", MediaKind::series)), "");
  EXPECT_EQ(Logic::episodeLine(channel("l")), "");

  // The upper bound is the duration but at least 1, so the scrubber's range is not empty while the
  // length is zero, negative or NaN.
  const struct {
    double duration, upper;
  } ranges[] = {{0, 1}, {1, 1}, {1.5, 1.5}, {5400, 5400}, {-3, 1}, {std::nan(""), 1}};
  for (const auto& r : ranges) EXPECT_EQ(Logic::scrubberUpperBound(r.duration), r.upper);

  // The icon looks at both mute and volume, the label at mute alone. At volume 0 without mute the
  // icon is struck through while the button still offers to mute.
  const struct {
    bool muted;
    double volume;
    const char* icon;
    const char* label;
  } mutes[] = {
      {false, 80, "speaker.wave.2.fill", "Sesi kapat"},
      {false, 0, "speaker.slash.fill", "Sesi kapat"},  // silent without mute
      {true, 80, "speaker.slash.fill", "Sesi aç"},
  };
  for (const auto& m : mutes) {
    EXPECT_EQ(Logic::muteIcon(m.muted, m.volume), m.icon);
    EXPECT_EQ(Logic::muteLabel(m.muted), m.label);
  }
  EXPECT_EQ(Logic::countdownLine(5), "5 sn içinde sonraki bölüm");
  EXPECT_EQ(Logic::arrowsHint(true), "↑ ↓  Kanal değiştir");
  EXPECT_EQ(Logic::arrowsHint(false), "← →  10 sn sar");
}

// The first flag of the presence is the episodes button, the second the guide button. An episode
// with an empty list is checked in the screen state's tests.
TEST(PlayerScreenLogic, PanelButtonsFollowTheKindAndTheEpisodeList) {
  using Presence = Logic::PanelPresence;
  const struct {
    MediaKind kind;
    bool episodes;
    Presence presence;
  } cases[] = {
      {MediaKind::movie, false, {false, false}},
      {MediaKind::episode, true, {true, false}},
      {MediaKind::series, false, {false, false}},
      {MediaKind::live, false, {false, true}},
  };
  for (const auto& c : cases) EXPECT_EQ(Logic::panelPresence(c.kind, c.episodes), c.presence);
}

// The input seasons 3, 1, 3, 2 come out as 1, 2, 3. The fallback to the lowest season relies on a
// non-empty list; without seasons there is no current one.
TEST(PlayerScreenLogic, SeasonsAreDistinctAscendingAndAnUnknownChoiceFallsToTheLowest) {
  const std::vector<CatalogItem> episodes{episode("a", 3, 1), episode("b", 1, 1),
                                          episode("c", 3, 2), episode("d", 2, 1)};
  const std::vector<std::int64_t> seasons = Logic::seasons(episodes);
  EXPECT_EQ(seasons, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(Logic::currentSeason(2, seasons), 2);
  EXPECT_EQ(Logic::currentSeason(7, seasons), 1);
  EXPECT_EQ(Logic::currentSeason(1, {}), std::nullopt);
}

TEST(PlayerScreenLogic, ScreenIdentityKeepsScopeAndKeyApart) {
  const CatalogItem a = channel("c");
  CatalogItem b = channel("c");
  // Two separate objects with equal content give one identity, so it depends on values and not on
  // addresses.
  EXPECT_EQ(Logic::screenIdentity("acc:1", a), Logic::screenIdentity("acc:1", b));
  EXPECT_NE(Logic::screenIdentity("acc:1", a), Logic::screenIdentity("acc:2", a));
  // Joined without a separator these two pairs would both read "xlive:::live::y".
  EXPECT_NE(Logic::screenIdentity("x", channel("live::y")),
            Logic::screenIdentity("xlive:::", channel("y")));
  // Pins the exact form: scope, the 0x1f control character, key. A hex escape takes in all hex
  // digits that follow it, so the key is appended with + and not written into the literal.
  EXPECT_EQ(Logic::screenIdentity("s", a), std::string("s\x1f") + a.key());
}

}  // namespace
}  // namespace velmora
