/*
 * Checks how a live channel gets its country, category and position in the line-up. Most rows send
 * an item through describe and then classify, so they depend on the name cleaning as well as on
 * the placing rules. Other tests call classify with a hand-made Description, or countryID alone,
 * to reach inputs that describe would have changed.
 */
#include <gtest/gtest.h>

#include "core/lineup/live_lineup.h"
#include "tests/lineup/lineup_fixtures.h"

namespace velmora::LiveLineup {
namespace {

using velmora::testing::liveItem;

// The item goes in twice: describe turns it into the cleaned name and key, and classify receives
// it again beside that description.
LiveInfo classified(const char* sourceTitle, const char* category) {
  const CatalogItem item = liveItem("1", sourceTitle, category);
  return classify(describe(item), item);
}

// Numbered channels keep their order through small fractions: "Tivibu Spor" sits at 84 and "Tivibu
// Spor 2" at 84.02. "Kanal X" stands for a name with no place of its own, so its rows show the
// position the category gives.
TEST(LineupClassify, CategoriesAndPositions) {
  const struct {
    const char* sourceTitle;
    const char* category;
    const char* categoryID;
    double position;
  } cases[] = {
      {"TRT 1", "TR | ULUSAL", "national", 21},
      {"TV2", "Ulusal", "national", 32},
      {"NatGeo Wild", "Belgesel", "documentary", 104},
      {"beIN Sports 3", "TR | SPOR", "sports", 76.03},
      {"beIN Sports 4K", "TR | SPOR", "sports", 76.08},
      {"beIN Sports MAX 3", "TR | SPOR", "sports", 76.9},
      {"Tivibu Spor 4K", "TR | SPOR", "sports", 84},  // cleaning drops the "4K"
      {"Tivibu Spor 2", "TR | SPOR", "sports", 84.02},
      {"Tivibu Spor", "TR | SPOR", "sports", 84},
      {"S Sport Plus 2", "TR | SPOR", "sports", 88.5},
      {"Exxen Sport 1", "TR | SPOR", "sports", 89.5},
      {"beIN Connect", "TR | SPOR", "sports", 91.5},
      {"Kanal X", "Spor", "sports", 94.9},
      {"Kanal X", "Dini Yayınlar", "national", 247.5},
      {"Kanal X", "Sinema", "themed", 1000},
      {"Kanal X", "Radyo", "radio", 1000},
      {"Kanal X", "Müzik", "music", 199.9},
      {"Kanal X", "Yöresel", "local", 299.9},
      {"Kanal D", "XXX", "adult", 22},  // adult first, even for a national key
      {"Transport TV", "Genel", "sports", 94.9},
      {"TRT Haber", "Genel", "news", 53},
      {"Kanal X Haber", "Genel", "news", 69.9},
      {"Minika Çocuk", "Genel", "kids", 132},
      {"Kanal X", "Çocuk", "kids", 136.9},
  };
  for (const auto& c : cases) {
    const LiveInfo info = classified(c.sourceTitle, c.category);
    EXPECT_EQ(info.categoryID, c.categoryID) << c.sourceTitle << " / " << c.category;
    // Positions such as 76.03 have no exact binary form, so the comparison allows a few units of
    // rounding in the last place.
    EXPECT_DOUBLE_EQ(info.position, c.position) << c.sourceTitle << " / " << c.category;
  }
}

TEST(LineupClassify, SportsRulesTestTheKeyOfTheDescriptionName) {
  const CatalogItem item = liveItem("1", "x", "TR | SPOR");
  // Built by hand because describe drops the "4K" from this name. With it kept, the position is
  // 84.9 instead of the 84 in the table above.
  Description tivibu4K{"Tivibu Spor 4K", "TR||tivibu spor 4k", "TR", {0, 3, 0, 0, 0}};
  EXPECT_DOUBLE_EQ(classify(tivibu4K, item).position, 84.9);
  Description beinMax{"BEIN Sport MAX 3", "TR||bein sport max 3", "TR", {0, 3, 0, 0, 0}};
  EXPECT_DOUBLE_EQ(classify(beinMax, item).position, 76.9);
}

// The same country can land in different groups: SA is "arabic" under an Arabic category and
// "other" under "genel". Without a country, the category or a prefix in the source title decides.
// "UK| BBC" gives gb, but "TRT" has no separator after its first letters and stays "other".
TEST(LineupClassify, Countries) {
  const struct {
    std::optional<std::string> country;
    const char* category;  // folded
    const char* sourceTitle;
    const char* countryID;
  } cases[] = {
      {"DE", "genel", "X", "de"},
      {"TR", "genel", "X", "tr"},
      {"GB", "genel", "X", "gb"},
      {"CO", "genel", "X", "latam"},
      {"SA", "arabic channels", "X", "arabic"},
      {"SA", "genel", "X", "other"},
      {std::nullopt, "turkce kanallar", "X", "tr"},
      {std::nullopt, "genel", "KU: Rudaw", "kurdish"},
      {std::nullopt, "genel", "KU\u0387 Rudaw", "kurdish"},  // the Greek ano teleia is "·"
      {std::nullopt, "genel", "UK| BBC", "gb"},
      {std::nullopt, "genel", " USA - CNN", "us"},
      {std::nullopt, "genel", "COL: Caracol", "latam"},
      {std::nullopt, "genel", "TRT", "other"},
      {std::nullopt, "latam", "X", "latam"},
      {std::nullopt, "genel", "X", "other"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(countryID(c.country, c.category, c.sourceTitle), c.countryID) << c.sourceTitle;
  }
}

TEST(LineupClassify, NameIsTheDescriptionName) {
  const LiveInfo info = classified("TR: TRT 1 HD", "TR | ULUSAL");
  EXPECT_EQ(info, (LiveInfo{"tr", "national", "TRT 1", 21}));
}

TEST(LineupClassify, DigitRunTooLongForANumberGivesTheUnplacedPosition) {
  // Four hundred digits exceed the largest double, about 1.8e308. The category must survive, and
  // the position must be 1000 instead of infinity or a value near 84.
  const std::string digits(400, '7');
  const LiveInfo info = classified(("Tivibu Spor " + digits).c_str(), "TR | SPOR");
  EXPECT_EQ(info.categoryID, "sports");
  EXPECT_EQ(info.position, 1000);
}

}  // namespace
}  // namespace velmora::LiveLineup
