/*
 * Checks how raw panel titles become a clean name, a group key, a country and a quality score. The
 * first tests run the whole of describe; the later ones call the country-prefix, category-country
 * and bracket-tag helpers directly, where a wrong split is easier to locate. Group key and score
 * matter together: the projection gathers streams with equal keys and puts the lowest score first.
 */
#include <gtest/gtest.h>

#include "core/lineup/live_lineup.h"
#include "tests/lineup/lineup_fixtures.h"

namespace velmora::LiveLineup {
namespace {

using velmora::testing::liveItem;

// A null name or key and an empty score switch that check off. An empty string as the name is
// still a real expectation: "HD" alone must clean down to nothing.
struct DescribeCase {
  const char* sourceTitle;
  const char* category;
  const char* name;
  const char* groupKey;    // nullptr: not checked
  std::vector<int> score;  // empty: not checked
};

// In "TR: TRT 1 HD" the prefix gives TR, the HD goes into the score as 1, and "TRT 1" remains, for
// the key TR||trt 1. A prefix that disagrees with the category keeps both countries, as in DE!TR.
// The second score element ranks quality: FHD 0, HD 1, no mark 3, SD 4, 4K 5. When two marks meet,
// FHD yields, so "720p FHD" scores 1.
TEST(LineupDescribe, CleansNamesAndBuildsKeys) {
  const DescribeCase cases[] = {
      {"TR: TRT 1 HD", "TR | ULUSAL", "TRT 1", "TR||trt 1", {0, 1, 0, 0, 0}},
      {"ᴜᴋ: ʙʙᴄ ᴏɴᴇ ꜰʜᴅ", "UK | ENGLAND", "BBC ONE", "GB||bbc one", {0, 0, 0, 0, 0}},
      {"DE: Eurosport 1", "TR | SPOR", "Eurosport 1", "DE!TR||eurosport 1", {}},
      {"beIN SPORTS 2 HD [Maç Saatinde Aktif]",
       "TR | SPOR",
       "BEIN Sport 2",
       nullptr,
       {0, 1, 1, 0, 0}},
      {"TRT 4K", "Ulusal", "TRT 4K", nullptr, {0, 5, 0, 0, 0}},
      {"Exxen 2", "EXXEN SPOR", "EXXEN Sport 2", nullptr, {}},
      {"Exxen 2", "Genel", "Exxen 2", nullptr, {}},
      {"Exxen Sport 3 Yedek", "EXXEN SPOR", "EXXEN Sport 3", nullptr, {}},
      {"beIN Sports MAX 1", "TR | SPOR", "BEIN Sport MAX 1", nullptr, {}},
      {"ꜱ ꜱᴘᴏʀᴛ 2 ꜰʜᴅ", "TR | SPOR", "S Sport 2", nullptr, {0, 0, 0, 0, 0}},
      {"Kanal D (Yedek)", "Ulusal", "Kanal D (Yedek)", nullptr, {0, 3, 0, 0, 0}},
      {"Kanal D (FHD)", "Ulusal", "Kanal D", nullptr, {0, 0, 0, 0, 0}},
      {"Kanal D [720p 50fps]", "Ulusal", "Kanal D", nullptr, {0, 1, 0, 0, 0}},
      {"Yaban TV ()", "Ulusal", "Yaban TV ()", nullptr, {}},
      {"Kanal D ()", "Ulusal", "Kanal D", nullptr, {}},  // the brand table names it
      {"TR: Show TV HEVC RAW", "Ulusal", "Show TV", nullptr, {1, 2, 0, 0, 1}},
      {"Show TV 4K FHD", "Ulusal", "Show TV", nullptr, {0, 5, 0, 0, 0}},
      {"Show TV 720p FHD", "Ulusal", "Show TV", nullptr, {0, 1, 0, 0, 0}},
      {"Show TV SD Kota Dostu", "Ulusal", "Show TV", nullptr, {0, 4, 0, 1, 0}},
      {"TRHD: X", "Genel", "X", "TR||x", {0, 1, 0, 0, 0}},
      {"ATV HD | Yedek", "Genel", "ATV | Yedek", "unknown:genel||atv yedek", {0, 1, 0, 0, 0}},
      {"[FUBOTV] FOX 7/24 CANLI", "Genel", "FOX", nullptr, {}},
      {"Kanal 7HD7/24canlı", "Genel", nullptr, nullptr, {}},
      {"Bloomberg<br/>HD\x01", "Haber", "Bloomberg", nullptr, {0, 1, 0, 0, 0}},
      {"VIP beIN Sports 1", "TR | SPOR", "BEIN Sport 1", nullptr, {}},
      {"TR: kanal d", "TR | ULUSAL", "Kanal D", "TR||kanal d", {}},
      {"TV8,5", "Ulusal", "TV8.5", nullptr, {}},
      {"BBC News English", "News", "BBC News English", "unknown:news|en|bbc news english", {}},
      {"Fox", "XXX | Adults", "Fox", "adult|unknown:xxx adults||fox", {}},
      {"", "TR | ULUSAL", "", "TR||", {0, 3, 0, 0, 0}},
      {"İZ TV Şöhret Çağ", "TR | ULUSAL", "İZ TV Şöhret Çağ", "TR||iz tv sohret cag", {}},
      {"HD", "Genel", "", nullptr, {0, 1, 0, 0, 0}},
  };
  for (const DescribeCase& c : cases) {
    const Description d = describe(liveItem("1", c.sourceTitle, c.category));
    if (c.name) {
      EXPECT_EQ(d.name, c.name) << c.sourceTitle;
    }
    if (c.groupKey) {
      EXPECT_EQ(d.groupKey, c.groupKey) << c.sourceTitle;
    }
    if (!c.score.empty()) {
      EXPECT_EQ(d.score, c.score) << c.sourceTitle;
    }
    // Holds for the rows without an expected score too. Vectors compare element by element, so a
    // shorter score would sort before a longer one with the same start.
    EXPECT_EQ(d.score.size(), 5u) << c.sourceTitle;
  }
}

TEST(LineupDescribe, TitleIsUsedOnlyWhenTheSourceTitleIsEmpty) {
  CatalogItem item = liveItem("1", "", "Ulusal", "c", "TRT 1 HD");
  EXPECT_EQ(describe(item).name, "TRT 1");
  // A single space is not empty, so the title is not consulted and the cleaned name is empty,
  // although the title would still give "TRT 1".
  item.sourceTitle = " ";
  EXPECT_EQ(describe(item).name, "");
  CatalogItem empty = liveItem("1", "", "TR | ULUSAL");
  empty.title = "";
  // With both titles empty the country still comes from the category.
  const Description d = describe(empty);
  EXPECT_EQ(d.name, "");
  EXPECT_EQ(d.country, "TR");
}

// A prefix needs a known code and a separator after it. "TRHD: X" splits into TR, HD and X,
// whereas "XX: Y" and a bare "TR" come back whole as the rest, with no code and no quality.
TEST(LineupDescribe, CountryPrefix) {
  const struct {
    const char* name;
    std::optional<std::string> code;
    const char* quality;
    const char* rest;
  } cases[] = {
      {"TRHD: X", "TR", "HD", "X"},   {"ATV HD | Yedek", std::nullopt, "", "ATV HD | Yedek"},
      {"UK | BBC", "GB", "", "BBC"},  {"DE FHD • ZDF", "DE", "FHD", "ZDF"},
      {"tur: TRT", "TR", "", "TRT"},  {"XX: Y", std::nullopt, "", "XX: Y"},
      {"TR", std::nullopt, "", "TR"},
  };
  for (const auto& c : cases) {
    const CountryPrefix prefix = splitCountryPrefix(c.name);
    EXPECT_EQ(prefix.code, c.code) << c.name;
    EXPECT_EQ(prefix.quality, c.quality) << c.name;
    EXPECT_EQ(prefix.rest, c.rest) << c.name;
  }
}

// A country name must end at a word boundary: "Almanya Bundesliga" gives DE but "Almanyalı" gives
// nothing. Two letters at the start can count as a code without any separator, as "TV 1" shows,
// yet the TV at the end of "Bulgaristan TV" does not displace BG.
TEST(LineupDescribe, CategoryCountry) {
  const struct {
    const char* category;
    std::optional<std::string> code;
  } cases[] = {
      {"TR | ULUSAL", "TR"},   {"UK | ENGLAND", "GB"},        {"Almanya Bundesliga", "DE"},
      {"Almanya", "DE"},       {"Almanyalı", std::nullopt},   {"TV 1", "TV"},
      {"germany sport", "DE"}, {"Bulgaristan TV", "BG"},      {"Venezüella", "VE"},
      {"Türkiye", "TR"},       {"İngiltere Kanalları", "GB"}, {"Genel", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(categoryCountry(c.category), c.code) << c.category;
}

// The text is what stands between the brackets, and all of its parts must be tags: "HD / HEVC"
// qualifies, "HD Yedek" does not. This is why describe drops "[720p 50fps]" but keeps "(Yedek)".
// Empty or blank text is no tag, so "Yaban TV ()" keeps its brackets.
TEST(LineupDescribe, BracketTags) {
  const struct {
    const char* text;
    bool tag;
  } cases[] = {
      {"FHD", true},         {"720p 50fps", true},
      {"Yedek", false},      {"", false},
      {" ", false},          {"fubotv", true},
      {"Live Events", true}, {"Maç Saatinde Aktif", true},
      {"Kota Dostu", true},  {"7/24 canlı", true},
      {"HD / HEVC", true},   {"HD Yedek", false},
      {"4K, 60 fps", true},
  };
  for (const auto& c : cases) EXPECT_EQ(isBracketTag(c.text), c.tag) << c.text;
}

}  // namespace
}  // namespace velmora::LiveLineup
