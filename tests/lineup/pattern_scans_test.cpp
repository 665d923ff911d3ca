// The hand scans that answer for line-up patterns, each held to the engine on seeded texts
// made of the pattern's own pieces, near misses and the characters its classes turn on.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/lineup/character_class_scan.h"
#include "core/lineup/country_prefix_scan.h"
#include "core/lineup/lineup_patterns.h"
#include "core/lineup/lineup_regex.h"
#include "core/lineup/literal_alternatives.h"
#include "core/lineup/live_lineup.h"
#include "core/lineup/technical_tag_scan.h"
#include "core/text/regex_cache.h"

namespace velmora::LiveLineup {
namespace {

std::string randomText(std::mt19937_64& random, const std::vector<std::string>& pieces,
                       std::size_t maxPieces) {
  std::string text;
  const std::size_t length = random() % (maxPieces + 1);
  for (std::size_t i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
  return text;
}

// An edited pattern falls back to the engine without a word; this says so.
TEST(LineupPatternScans, TheTechnicalTagScanReadsThePatternAsItIs) {
  EXPECT_EQ(patterns::technicalTag, detail::kScannedTechnicalTag)
      << "technicalTag changed: update replacedTechnicalTags to read the new form";
  EXPECT_TRUE(detail::replacedTechnicalTags("TRT 1 HD").has_value());
  EXPECT_FALSE(detail::replacedTechnicalTags("TRT 1 \u212A").has_value());  // Kelvin sign
  EXPECT_EQ(detail::replacedTechnicalTags("Habertürk HD"), "Habertürk  ");
  EXPECT_EQ(detail::replacedTechnicalTags("HDü"), "HDü");  // no boundary before the letter
}

TEST(LineupPatternScans, TechnicalTagScanReplacesWhatTheEngineReplaces) {
  const std::vector<std::string> pieces = {
      "full", "FULL", "Full", "hd",   "HD",   "h",   "H",    "d",    "f",   "fhd",  "1080", "108",
      "720",  "480",  "576",  "2160", "p",    "P",   "i",    "I",    "4k",  "4K",   "uhd",  "sd",
      "SD",   "raw",  "hevc", "HEVC", ".",    "26",  "264",  "265",  "4",   "5",    "x",    "X",
      "avc",  "mpeg", "ts",   "TS",   "m3u8", "m3u", "hls",  "25",   "30",  "50",   "60",   "100",
      "120",  "12",   "0",    "1",    "9",    "fps", "FPS",  "hz",   "Hz",  "kbps", "mbps", "Mbit",
      "mbi",  "k",    "m",    ",",    " ",    " ",   "  ",   "\t",   "\v",  "\r",   "\x1c", "_",
      "-",    "a",    "Tv",   "/",    "[",    "]",   "7/24", "\x7f", "\x01"};
  std::mt19937_64 random(17);
  int changed = 0;
  for (int n = 0; n < 20000; ++n) {
    const std::string text = randomText(random, pieces, 8);
    const std::optional<std::string> scanned = detail::replacedTechnicalTags(text);
    ASSERT_TRUE(scanned.has_value()) << text;
    const std::string expected = regexReplaceAll(text, patterns::technicalTag, " ");
    ASSERT_EQ(*scanned, expected) << "[" << text << "]";
    if (expected != text) ++changed;
  }
  EXPECT_GT(changed, 1000);  // the texts do hold tags, so the agreement above means something
}

// Letters outside ASCII are read as word characters that match nothing; any character the
// pattern or \b could read otherwise (case foldings onto ASCII, combining and format characters,
// other digits and blanks, ill-formed bytes) leaves the text to the engine.
TEST(LineupPatternScans, TechnicalTagScanAgreesWithTheEngineBesideOtherLetters) {
  const std::vector<std::string> pieces = {
      "hd",     "HD",  "fhd",     "4k",     "720p", "x265", "h.264", "25 fps", "2 mbps",
      "sd",     "raw", "full hd", "1080i",  "4",    "h",    "d",     "s",      "k",
      "mb",     "ps",  " ",       "-",      "_",    "a",    "1",     "ü",      "ı",
      "ç",      "Ç",   "ş",       "ğ",      "ö",    "é",    "Ａ",    "ᴴ",      "ж",
      "ع",      "İ",   "ß",       "\u212A", "ſ",    "ﬀ",    "ǅ",     "\u0301", "\u00ad",
      "\u200d", "٣",   "\u00a0",  "\u2028", "😀",    "€",    "\xff"};
  std::mt19937_64 random(41);
  int answered = 0;
  int refused = 0;
  for (int n = 0; n < 20000; ++n) {
    const std::string text = randomText(random, pieces, 7);
    const std::optional<std::string> scanned = detail::replacedTechnicalTags(text);
    if (!scanned) {
      ++refused;
      continue;
    }
    ++answered;
    ASSERT_EQ(*scanned, detail::replaceAll(patterns::technicalTag, text, " "))
        << "[" << text << "]";
  }
  EXPECT_GT(answered, 3000);  // both kinds of text occur, so the agreement above means something
  EXPECT_GT(refused, 3000);
}

// Which registered patterns are plain spellings. A pattern edited out of that form goes back
// to the engine without a word (results stay right, the time comes back): this says it.
TEST(LineupPatternScans, TheseRegisteredPatternsAreFixedSpellings) {
  const std::set<std::string_view> spelled = {"rawMark",
                                              "rank4K",
                                              "rankSD",
                                              "rank720",
                                              "rankHD",
                                              "sportWord",
                                              "languageArabic",
                                              "languageGerman",
                                              "languageEnglish",
                                              "languageSpanish",
                                              "languageFrench",
                                              "languageItalian",
                                              "languageKurdish",
                                              "languagePortuguese",
                                              "languageRussian",
                                              "languageTurkish",
                                              "categoryRadio",
                                              "categoryMusic",
                                              "categoryLocal",
                                              "religious",
                                              "documentary",
                                              "kids",
                                              "news",
                                              "sports"};
  for (const patterns::NamedPattern& named : patterns::all) {
    SCOPED_TRACE(std::string(named.name));
    EXPECT_EQ(detail::literalForm(named.text) != nullptr, spelled.contains(named.name));
  }
  // An equal text that is not the registered constant is left to the engine.
  const std::string copy(patterns::kids);
  EXPECT_EQ(detail::literalForm(copy), nullptr);
}

TEST(LineupPatternScans, FixedSpellingsAreReadOnlyFromTheirOwnForm) {
  struct Case {
    std::string_view pattern;
    std::vector<std::string> spellings;  // empty: not the form
    bool wordBounded;
  };
  const std::vector<Case> cases = {
      {"radyo|radio", {"radyo", "radio"}, false},
      {"nick(?:elodeon)?", {"nickelodeon", "nick"}, false},
      {"documenta(?:ry|ire)|nat geo", {"documentary", "documentaire", "nat geo"}, false},
      {R"(\b720[pi]?\b)", {"720p", "720i", "720"}, true},
      {R"(\b(?:a|b c)\b)", {"a", "b c"}, true},
      {"kids?", {"kids", "kid"}, false},
      {"(?:a|b)(?:c|d)", {"ac", "ad", "bc", "bd"}, false},
      {R"(\bab)", {}, false},
      {R"((?i)radio)", {}, false},
      {"Radio", {}, false},
      {"7\\s*24", {}, false},
      {"^kids", {}, false},
      {"kids$", {}, false},
      {"kid+", {}, false},
      {"kid*", {}, false},
      {"kid??", {}, false},
      {"(kid)", {}, false},
      {"(?:kid", {}, false},
      {"kid)", {}, false},
      {"[ab", {}, false},
      {"[]", {}, false},
      {"[a-z]", {}, false},
      {"a.b", {}, false},
      {"a{2}", {}, false},
      {"(?:a|b|c|d)(?:a|b|c|d)(?:a|b|c|d)(?:a|b|c|d)(?:a|b|c|d)", {}, false},  // too many
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern));
    const auto form = detail::LiteralAlternatives::of(c.pattern);
    ASSERT_EQ(form.has_value(), !c.spellings.empty());
    if (!form) continue;
    EXPECT_EQ(form->spellings(), c.spellings);
    EXPECT_EQ(form->wordBounded(), c.wordBounded);
  }
}

// Every fixed-spelling pattern answers through `search` as the engine does, on texts of its
// spellings, their pieces and near misses, other cases, word characters and non-ASCII text.
TEST(LineupPatternScans, FixedSpellingSearchesAgreeWithTheEngine) {
  std::vector<std::string> pieces = {" ", "  ", "_", "-", ".", "|",      "0",    "7",  "x",  "S",
                                     "A", "ı",  "é", "İ", "😀", "\u212A", "\xff", "tr", "hd", "a"};
  std::vector<std::string_view> spelled;
  for (const patterns::NamedPattern& named : patterns::all) {
    const detail::LiteralAlternatives* form = detail::literalForm(named.text);
    if (!form) continue;
    spelled.push_back(named.text);
    for (const std::string& spelling : form->spellings()) {
      pieces.push_back(spelling);
      pieces.push_back(spelling.substr(0, spelling.size() / 2));
      pieces.push_back(spelling.substr(spelling.size() / 2));
      std::string upper = spelling;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      pieces.push_back(upper);
    }
  }
  ASSERT_FALSE(spelled.empty());
  std::mt19937_64 random(19);
  int scanned = 0;
  for (int n = 0; n < 20000; ++n) {
    const std::string text = randomText(random, pieces, 5);
    for (std::string_view pattern : spelled) {
      const bool expected = regexSearch(text, pattern);
      ASSERT_EQ(detail::search(pattern, text), expected) << "[" << text << "] / " << pattern;
      if (const std::optional<bool> found = detail::literalForm(pattern)->foundIn(text)) {
        ASSERT_EQ(*found, expected) << "[" << text << "] / " << pattern;
        ++scanned;
      }
    }
  }
  EXPECT_GT(scanned, 100000);  // most texts are answered by the scan, not the engine
}

TEST(LineupPatternScans, TheCountryPrefixScanReadsThePatternsAsTheyAre) {
  EXPECT_EQ(patterns::countryPrefixWithQuality, detail::kScannedCountryPrefixWithQuality)
      << "countryPrefixWithQuality changed: update scannedCountryPrefix to read the new form";
  EXPECT_EQ(patterns::countryPrefix, detail::kScannedCountryPrefix)
      << "countryPrefix changed: update scannedCountryPrefix to read the new form";
  EXPECT_FALSE(detail::scannedCountryPrefix(patterns::leadingCountryWord, "TR: X").has_value());
}

// Wherever the scan answers it gives the engine's first match: its end and every group.
TEST(LineupPatternScans, CountryPrefixScanFindsTheEnginesFirstMatch) {
  const std::vector<std::string> pieces = {
      "tr",   "TR",   "t",      "R",      "tur",    "de", "UK",  "xx", "a",  "abcd",  "hd",
      "HD",   "fhd",  "FHD",    "fullhd", "FullHD", "sd", "uhd", "4k", "4K", "1080p", "1080I",
      "1080", "720p", "720",    ":",      "|",      "-",  "•",   "·",  " ",  "  ",    "\t",
      "\v",   "\n",   "\u00a0", "\u212A", "ſ",      "ü",  "_",   "0",  "/",  "x"};
  std::mt19937_64 random(29);
  int answered = 0;
  for (int n = 0; n < 20000; ++n) {
    const std::string utf8 = randomText(random, pieces, 6);
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
    for (std::string_view pattern : {patterns::countryPrefixWithQuality, patterns::countryPrefix}) {
      const auto scanned = detail::scannedCountryPrefix(pattern, utf8);
      if (!scanned) continue;
      ++answered;
      const std::optional<detail::FirstMatch> found = detail::firstMatch(pattern, text);
      ASSERT_EQ(scanned->has_value(), found.has_value()) << "[" << utf8 << "] / " << pattern;
      if (!found) continue;
      EXPECT_EQ((*scanned)->end, found->end) << "[" << utf8 << "] / " << pattern;
      EXPECT_EQ((*scanned)->groups, found->groups) << "[" << utf8 << "] / " << pattern;
    }
  }
  EXPECT_GT(answered, 20000);  // most texts are answered by the scan, not the engine
}

// The rest after a scanned prefix is what the engine's UTF-16 form gives back: ill-formed bytes
// become U+FFFD there too.
TEST(LineupPatternScans, TheRestAfterAScannedPrefixIsTheEnginesRest) {
  const struct {
    std::string name, rest;
  } cases[] = {
      {"TR: Sözcü TV", "Sözcü TV"},
      {"TR HD | \xff x", "\uFFFD x"},
      {"DE:\xc3", "\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(splitCountryPrefix(c.name).rest, c.rest) << c.name;
}

// Wherever the edge scan answers it leaves what the engine's replacement leaves.
TEST(LineupPatternScans, EdgeSeparatorScanStripsWhatTheEngineStrips) {
  const std::vector<std::string> pieces = {" ", "\t", "\v",     "\n",     "\r",     "|", ":", "-",
                                           "•", "·",  "\u00a0", "\u2028", "\u0085", "a", "Z", "ü",
                                           "_", "/",  "x-y",    "\xff",   "7",      "ş"};
  std::mt19937_64 random(37);
  int answered = 0;
  for (int n = 0; n < 20000; ++n) {
    const std::string text = randomText(random, pieces, 7);
    const std::optional<std::string> stripped = patterns::strippedEdgeSeparators(text);
    if (!stripped) continue;
    ++answered;
    ASSERT_EQ(*stripped, detail::replaceAll(patterns::edgeSeparators, text, ""))
        << "[" << text << "]";
  }
  EXPECT_GT(answered, 5000);  // the scan does answer, so the agreement above means something
  EXPECT_FALSE(patterns::strippedEdgeSeparators("a\u00a0").has_value());
  EXPECT_FALSE(patterns::strippedEdgeSeparators("- a\xff").has_value());
}

// The two character-class patterns keep the form the code-point scan reads.
TEST(LineupPatternScans, TheseRegisteredPatternsAreReadByCodePoint) {
  for (const patterns::NamedPattern& named : patterns::all) {
    SCOPED_TRACE(std::string(named.name));
    EXPECT_EQ(detail::replacedOutsideClass(named.text, "a").has_value(),
              named.name == "notLetterDigitOrSpace" || named.name == "keyTextStrip");
  }
  for (std::string_view other : {R"([^\p{L}\p{N}&\s])", R"([^\p{L}\p{N}\s]+)", R"([^\p{L}\s])"}) {
    EXPECT_FALSE(detail::replacedOutsideClass(other, "a").has_value()) << other;
  }
}

TEST(LineupPatternScans, CodePointScanReplacesWhatTheEngineReplaces) {
  const std::vector<std::string> pieces = {
      "a", "Z",  "0",  "9",      "+",      "-",      ".",      "'",      "|",
      " ", "\t", "\v", "\u0085", "\u00a0", "\u2028", "\u200b", "\u180e", "\ufeff",
      "ı", "İ",  "ß",  "ü",      "٣",      "Ⅻ",      "½",      "\u0301", "ᴴ",
      "😀", "€",  "・", "ж",      "\u00ad", "\x01",   "\x7f",   "\xff"};
  std::mt19937_64 random(43);
  int answered = 0;
  for (int n = 0; n < 20000; ++n) {
    const std::string text = randomText(random, pieces, 7);
    for (std::string_view pattern : {patterns::notLetterDigitOrSpace, patterns::keyTextStrip}) {
      const std::optional<std::string> scanned = detail::replacedOutsideClass(pattern, text);
      if (!scanned) continue;
      ++answered;
      ASSERT_EQ(*scanned, detail::replaceAll(pattern, text, " "))
          << "[" << text << "] / " << pattern;
    }
  }
  EXPECT_GT(answered, 20000);  // only ill-formed texts are left to the engine
}

}  // namespace
}  // namespace velmora::LiveLineup
