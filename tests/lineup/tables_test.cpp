#include <gtest/gtest.h>

#include <unicode/regex.h>

#include <random>
#include <string>
#include <vector>

#include "core/lineup/lineup_patterns.h"
#include "core/lineup/lineup_tables.h"
#include "core/text/folding.h"
#include "core/text/icu_support.h"
#include "core/text/regex_cache.h"

namespace velmora::LiveLineup {
namespace {

TEST(LineupPatterns, EveryPatternCompilesAsICU) {
  for (const patterns::NamedPattern& pattern : patterns::all) {
    EXPECT_NE(regularExpressionCache().pattern(pattern.text), nullptr) << pattern.name;
  }
}

TEST(LineupPatterns, LanguagePatternsAreTheTableAlternativesInWordBoundaries) {
  for (const tables::LanguageRow& row : tables::languagePatterns()) {
    EXPECT_EQ(row.pattern, "\\b(?:" + std::string(row.alternatives) + ")\\b") << row.tag;
  }
}

TEST(LineupTables, RowCounts) {
  const tables::Sizes s = tables::sizes();
  EXPECT_EQ(s.smallCapitals, 22u);
  EXPECT_EQ(s.groupKeyAliases, 9u);
  EXPECT_EQ(s.channelPositions, 156u);
  EXPECT_EQ(s.displayAliases, 26u);
  EXPECT_EQ(s.positionByKey, 156u);  // no two display names share a channel key
  EXPECT_EQ(s.aliasByKey, 24u);
  EXPECT_EQ(s.nationalChannelKeys, 19u);
  EXPECT_EQ(s.newsChannelKeys, 16u);
  EXPECT_EQ(s.brandDisplayNames, 13u);
  EXPECT_EQ(s.languagePatterns, 10u);
  EXPECT_EQ(s.countryCodeAliases, 15u);
  EXPECT_EQ(s.isoCountryCodes, 249u);
  EXPECT_EQ(s.countryNamePatterns, 95u);
  EXPECT_EQ(s.categoryDefaultPositions, 7u);
}

TEST(LineupTables, SmallCapitalFolding) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"ꜱ ꜱᴘᴏʀᴛ 2", "S SPORT 2"},
      {"ᴛʀᴛ ʜᴅ", "TRT HD"},
      {"ꜰʜᴅᴇᴠᴄʀᴀᴡꜱᴘᴛɪɴᴏᴜʟᴋᴍʙɢᴊ", "FHDEVCRAWSPTINOULKMBGJ"},
      {"TRT 1", "TRT 1"},
      {"ﬁlm ①", "film 1"},         // NFKC of a text without small capitals
      {"ᴛ\u0301ʀᴛ", "ᴛ\u0301RT"},  // a small capital with a combining mark stays
      {"İıŞÇĞÖÜ", "İıŞÇĞÖÜ"},      // Turkish letters are not small capitals
  };
  for (const auto& c : cases) EXPECT_EQ(foldSmallCapitals(c.in), c.out) << c.in;
}

// The fast paths of the foldings (Latin text below U+0300, without ICU) against the ICU
// paths, on seeded texts mixing what it takes with what it must leave to ICU: compatibility
// characters of Latin-1 and Latin Extended, IPA small capitals, marks, prepended and joining
// characters, ill-formed bytes.
TEST(LineupTables, FoldingFastPathsEqualTheICUPaths) {
  const std::vector<std::string> pieces = {
      "a", "Z", " ", "7",  "ç",   "Ş", "ı", "İ",  "é",    "ß", " ", "ª", "²", "½", "¨", "´",
      "µ", "ĳ", "ŀ", "ſ",  "ǆ",   "ʀ", "ɢ", "ɪ",  "ʟ",    "ɴ", "ʏ", "ʜ", "ʙ", "ᴛ", "ꜱ", "ʰ",
      "ˢ", "́",  "̇",  "؀", "‍", "ः", "Ã", "", "Ì", "ǅ", "Ǆ", "ɐ", "ʻ", "˂"};
  std::mt19937_64 random(7);
  for (int n = 0; n < 20'000; ++n) {
    std::string text;
    for (std::size_t k = random() % 7; k > 0; --k) text += pieces[random() % pieces.size()];
    ASSERT_EQ(foldSmallCapitals(text), detail::foldSmallCapitalsUnicode(text)) << text;
    ASSERT_EQ(foldedText(text), velmora::detail::foldTextUnicode(text)) << text;
    ASSERT_EQ(foldedKey(text), velmora::detail::foldedKeyUnicode(text)) << text;
  }
  // Every scalar below U+0300 alone, beside a letter and a mark, and beside another one.
  for (UChar32 c = 0x80; c < 0x300; ++c) {
    std::string alone;
    text::appendScalar(alone, c);
    for (const std::string& text : {alone, "I" + alone + "\u0307", alone + "ß" + alone + "İ"}) {
      ASSERT_EQ(foldedText(text), velmora::detail::foldTextUnicode(text)) << text;
      ASSERT_EQ(foldedKey(text), velmora::detail::foldedKeyUnicode(text)) << text;
      ASSERT_EQ(foldSmallCapitals(text), detail::foldSmallCapitalsUnicode(text)) << text;
    }
  }
}

TEST(LineupTables, FoldedTextKeepsPunctuationAndFoldsTurkishLetters) {
  EXPECT_EQ(foldedText("İSTANBUL Şık Çay Ğ Ö Ü ı"), "istanbul sik cay g o u i");
  EXPECT_EQ(foldedText("TR | ULUSAL"), "tr | ulusal");
  EXPECT_EQ(foldedText("Venezüella"), "venezuella");
}

TEST(LineupTables, ChannelKeys) {
  const struct {
    const char* name;
    const char* key;
  } cases[] = {
      {"Show", "showtv"}, {"24 TV", "24"},         {"TRT BİR", "trt1"},
      {"", ""},           {"-- | --", ""},         {"TV2", "teve2"},
      {"Star", "startv"}, {"CNN TÜRK", "cnnturk"}, {"ÇİFTÇİ TV", "ciftcitv"},
      {"TİVİ6", "tivi6"}, {"SÖZCÜ TV", "sozcutv"}, {"ᴛʀᴛ 1", "trt1"},
  };
  for (const auto& c : cases) EXPECT_EQ(channelKey(c.name), c.key) << c.name;
}

TEST(LineupTables, Lookups) {
  EXPECT_EQ(tables::positionByKey("teve2"), 32);
  EXPECT_EQ(tables::positionByKey("trt2"), 44);
  EXPECT_EQ(tables::positionByKey("tv4"), 45);
  EXPECT_EQ(tables::positionByKey("tv85"), 41);
  EXPECT_EQ(tables::positionByKey("tivi6"), 181);
  EXPECT_EQ(tables::positionByKey("ciftcitv"), 216);
  EXPECT_FALSE(tables::positionByKey("natgeowild"));
  EXPECT_EQ(tables::aliasByKey("natgeowild"), "nationalgeographicwild");
  EXPECT_EQ(tables::positionByKey("nationalgeographicwild"), 104);
  EXPECT_EQ(tables::aliasByKey("sinema2"), "sinematv2");
  EXPECT_EQ(tables::positionByKey("sinematv2"), 16);
  EXPECT_EQ(tables::aliasByKey("tivi6ankaraicanadolu"), "tivi6");
  EXPECT_FALSE(tables::isISOCountryCode("UK"));
  EXPECT_EQ(tables::countryCodeAlias("UK"), "GB");
  EXPECT_EQ(tables::countryCodeAlias("TUR"), "TR");
  EXPECT_TRUE(tables::isISOCountryCode("TR"));
  EXPECT_EQ(tables::categoryDefaultPosition("sports"), 94.9);
  EXPECT_FALSE(tables::categoryDefaultPosition("themed"));
}

TEST(LineupTables, DerivedTablesHoldTheirInvariants) {
  // Every alias points at a positioned key and no alias key is itself positioned; every
  // country-code alias lands on an ISO code; every country-name row is an ISO code.
  for (const char* variant : {"Ulusal TV", "Sözcü SZC TV", "S Sport 1", "Nat Geo", "Disney JR",
                              "Kanal 26 (Eskişehirİç Anadolu)", "ON6TV (BursaMarmara)"}) {
    const std::string key = channelKey(variant);
    ASSERT_TRUE(tables::aliasByKey(key)) << variant;
    EXPECT_FALSE(tables::positionByKey(key)) << variant;
    EXPECT_TRUE(tables::positionByKey(*tables::aliasByKey(key))) << variant;
  }
  for (const char* code : {"UK", "USA", "TUR", "GER", "FRA", "ITA", "ESP", "POR", "GRE", "NED",
                           "RUS", "BRA", "COL", "KSA", "UAE"}) {
    ASSERT_TRUE(tables::countryCodeAlias(code)) << code;
    EXPECT_FALSE(tables::isISOCountryCode(code)) << code;
    EXPECT_TRUE(tables::isISOCountryCode(*tables::countryCodeAlias(code))) << code;
  }
  for (const auto& row : tables::countryNamePatterns()) {
    EXPECT_TRUE(tables::isISOCountryCode(row.code)) << row.code;
  }
}

}  // namespace
}  // namespace velmora::LiveLineup
