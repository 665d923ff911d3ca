// Small rules of the browsing screens: the page field, the caption line, the hero's pages and
// layout, the poster sound's once-per-item rule and the Turkish count format.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/browse/formatted_count.h"
#include "core/browse/hero_pager.h"
#include "core/browse/metadata_line.h"
#include "core/browse/page_jump.h"
#include "core/browse/poster_sound_gate.h"

namespace velmora {
namespace {

TEST(PageJumpTest, OnlyAStrictNumberOfAnotherExistingPageIsChosen) {
  const PageJump jump{2, 5};
  struct Case {
    const char* input;
    std::optional<std::int64_t> chosen;
  };
  const std::vector<Case> cases = {
      {"+3", 3},
      {"3", 3},
      {"5", 5},
      {"005", 5},
      {"-1", std::nullopt},
      {"0", std::nullopt},
      {"2", std::nullopt},  // the page on show
      {"6", std::nullopt},  // one past the count: ignored, not clamped
      {"99999999999999999999", std::nullopt},  // 20 digits: past 64 bits
      {"9223372036854775807", std::nullopt},   // fits, but no such page
      {" 3", std::nullopt},
      {"3 ", std::nullopt},
      {"3a", std::nullopt},
      {"1.000", std::nullopt},
      {"+", std::nullopt},
      {"+-3", std::nullopt},
      {"", std::nullopt},
      {"３", std::nullopt},  // full-width digit
  };
  for (const Case& c : cases) EXPECT_EQ(jump.choice(c.input), c.chosen) << c.input;

  EXPECT_EQ(PageJump::parse("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(PageJump::parse("-9223372036854775809"), std::nullopt);
  EXPECT_EQ(PageJump::parse("+9223372036854775807"), INT64_MAX);
}

TEST(MetadataLineTest, KindYearAndCategory) {
  CatalogItem film;
  film.kind = MediaKind::movie;
  film.categoryName = "Dram";
  EXPECT_EQ(metadataLine(film, false), "Film");
  EXPECT_EQ(metadataLine(film, true), "Film  ·  Dram");
  film.releaseYear = 2021;
  EXPECT_EQ(metadataLine(film, false), "Film  ·  2021");
  EXPECT_EQ(metadataLine(film, true), "Film  ·  2021  ·  Dram");

  CatalogItem channel;
  channel.kind = MediaKind::live;
  EXPECT_EQ(metadataLine(channel, true), "Canlı TV");  // no category name: no third part
  for (const auto& [kind, label] : std::vector<std::pair<MediaKind, std::string>>{
           {MediaKind::series, "Dizi"}, {MediaKind::episode, "Bölüm"}}) {
    CatalogItem other;
    other.kind = kind;
    EXPECT_EQ(metadataLine(other, false), label);
  }
}

TEST(HeroPagerTest, StepsWrapAround) {
  EXPECT_EQ(HeroPager::step(0, -1, 5), 4u);
  EXPECT_EQ(HeroPager::step(4, +1, 5), 0u);
  EXPECT_EQ(HeroPager::step(1, +1, 2), 0u);
  EXPECT_EQ(HeroPager::step(0, +1, 1), 0u);
  EXPECT_EQ(HeroPager::step(0, +1, 0), std::nullopt);
  EXPECT_EQ(HeroPager::step(7, +1, 3), 2u);  // a list that shrank under the index
  EXPECT_EQ(HeroPager::pageText(0, 5), "1 / 5");
  EXPECT_EQ(HeroPager::pageAccessibilityLabel(0, 5), "5 içerikten 1. içerik");
}

TEST(HeroPagerTest, WideFromSevenHundredSixty) {
  const HeroPager::Layout narrow = HeroPager::layout(759);
  EXPECT_FALSE(narrow.wide);
  EXPECT_EQ(narrow.titleSize, 34);
  EXPECT_EQ(narrow.padding, 23);
  EXPECT_DOUBLE_EQ(narrow.columnFraction, 0.52);
  const HeroPager::Layout wide = HeroPager::layout(760);
  EXPECT_TRUE(wide.wide);
  EXPECT_EQ(wide.titleSize, 46);
  EXPECT_EQ(wide.padding, 32);
  EXPECT_DOUBLE_EQ(wide.columnFraction, 0.61);
}

TEST(PosterSoundGateTest, OncePerNewItemAndTheSetting) {
  struct Step {
    const char* key;
    std::optional<bool> enabled;
    bool plays;
  };
  const std::vector<Step> steps = {
      {"a", std::nullopt, true},  // no stored setting: on
      {"a", true, false},         // same item again
      {"b", true, true},
      {"a", true, true},
      {"c", false, false},  // off, but remembered...
      {"c", true, false},   // ...so switching it on does not replay the item
      {"d", true, true},
      {"", true, true},     // the empty key differs from "d"
  };
  PosterSoundGate gate;
  for (const Step& step : steps) {
    EXPECT_EQ(gate.shouldPlay(step.key, step.enabled), step.plays) << step.key;
    EXPECT_EQ(gate.lastKey(), step.key);
  }
}

TEST(FormattedCountTest, TurkishDigitGroups) {
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {0, "0"}, {999, "999"}, {1234, "1.234"}, {12345, "12.345"}, {1250, "1.250"},
      {1234567, "1.234.567"}, {-1234, "-1.234"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(formattedCount(value), text) << value;
}

}  // namespace
}  // namespace velmora
