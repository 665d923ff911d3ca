#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/lineup/line_break_scan.h"
#include "core/lineup/lineup_patterns.h"
#include "core/lineup/lineup_regex.h"
#include "core/text/regex_cache.h"

namespace velmora::LiveLineup {
namespace {

// The bracket check answers for the engine: on every short text of brackets, letters and blanks
// (short enough that the engine never runs out of time) both say the same.
TEST(LineupPatternPrechecks, BracketCheckAgreesWithTheBracketPattern) {
  const std::vector<std::string> pieces = {"[", "]", "(", ")",  "{",   "}",
                                           "a", "İ", " ", "\n", "7/24"};
  std::mt19937_64 random(5);
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    const std::size_t length = random() % 10;
    for (std::size_t i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
    ASSERT_EQ(patterns::holdsBracketGroup(text), regexSearch(text, patterns::bracketGroup)) << text;
  }
}

// The hand scan of the bracket groups finds what the engine finds, wherever the engine has the
// time to answer.
TEST(LineupPatternPrechecks, BracketScanFindsWhatTheEngineFinds) {
  const std::vector<std::string> pieces = {"[", "]", "(", ")", "{", "}", "a", "İ", "😀", " ", "\n"};
  std::mt19937_64 random(9);
  for (int n = 0; n < 20000; ++n) {
    std::string utf8;
    const std::size_t length = random() % 14;
    for (std::size_t i = 0; i < length; ++i) utf8 += pieces[random() % pieces.size()];
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
    const auto scanned = detail::bracketGroups(text);
    const auto found = detail::findAll(patterns::bracketGroup, text);
    ASSERT_EQ(scanned.size(), found.size()) << utf8;
    for (std::size_t m = 0; m < found.size(); ++m) {
      EXPECT_EQ(scanned[m].start, found[m].start) << utf8;
      EXPECT_EQ(scanned[m].end, found[m].end) << utf8;
      EXPECT_EQ(scanned[m].groupText, found[m].groupText) << utf8;
    }
  }
  // Where the engine gives up, the scan still answers as the pattern reads.
  const icu::UnicodeString hostile =
      icu::UnicodeString::fromUTF8(std::string(600, '(') + "[HD]" + std::string(600, '('));
  const auto scanned = detail::bracketGroups(hostile);
  ASSERT_EQ(scanned.size(), 1u);
  EXPECT_EQ(scanned[0].groupText, icu::UnicodeString(u"HD"));
}

// A cheap check beside its patterns: it may only refuse a text none of them can match.
struct PreCheck {
  const char* what;
  std::function<bool(std::string_view)> mayHold;
  std::vector<std::string_view> patterns;
};

// Draws 20,000 texts with `draw` and holds `check` to its patterns on each one it refuses; it
// must refuse over a thousand, so the agreement means something.
template <class Draw>
void expectNeverRefusesAMatch(const PreCheck& check, Draw draw) {
  SCOPED_TRACE(check.what);
  int refused = 0;
  for (int n = 0; n < 20000; ++n) {
    const std::string text = draw();
    if (check.mayHold(text)) continue;
    ++refused;
    for (std::string_view pattern : check.patterns) {
      ASSERT_FALSE(regexSearch(text, pattern)) << "[" << text << "] / " << pattern;
    }
  }
  EXPECT_GT(refused, 1000);
}

// Each pre-check may only refuse a text its pattern cannot match. The pieces hold the patterns'
// own words, their pieces and the characters that case-fold onto ASCII letters.
TEST(LineupPatternPrechecks, NeedleChecksNeverRefuseAMatch) {
  const std::vector<PreCheck> checks = {
      {"24",
       patterns::mayHoldTwentyFour,
       {patterns::qualityGluedTo724, patterns::sevenTwentyFourGluedToLive,
        patterns::sevenTwentyFourMarker}},
      {"live marker", patterns::mayHoldLiveMarker, {patterns::liveMarker}},
  };
  const std::vector<std::string> pieces = {
      "hd",   "HD",    "h",  "d",   "1080", "720", "48",   "0",    "4k",    "4K",     "\u212A",
      "ſ",    "sd",    "SD", "raw", "hevc", "h.",  "26",   "265",  "x",     "avc",    "mpeg",
      "ts",   "m3u",   "8",  "hls", "fps",  "Hz",  "kbps", "mbit", "24",    "7",      "/",
      "canl", "CANLI", "ı",  "İ",   " ",    "-",   "a",    "25",   "yayın", "\u00a0", "TRT"};
  std::mt19937_64 random(13);
  for (const PreCheck& check : checks) {
    expectNeverRefusesAMatch(check, [&] {
      std::string text;
      const std::size_t length = 1 + random() % 7;
      for (std::size_t i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
      return text;
    });
  }
}

// The words of a pattern (its runs of ASCII letters and digits), in lower and upper case: texts
// made of them reach every alternative, also one that is added to the pattern later.
std::vector<std::string> wordsOf(std::string_view pattern) {
  std::vector<std::string> words;
  std::string word;
  for (char c : std::string(pattern) + " ") {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      word.push_back(c);
      continue;
    }
    if (!word.empty()) {
      words.push_back(word);
      for (char& w : word) w = static_cast<char>(std::toupper(static_cast<unsigned char>(w)));
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

// Each cheap check may only refuse a text its pattern cannot match. Texts are made of the
// pattern's own words and the characters its classes, anchors and case folding turn on.
TEST(LineupPatternPrechecks, ChecksBesideThePatternsNeverRefuseAMatch) {
  const auto startsWith = [](std::string_view letters) {
    return
        [letters](std::string_view text) { return patterns::mayStartWithoutCase(text, letters); };
  };
  const std::vector<PreCheck> checks = {
      {"line break or control",
       patterns::mayHoldLineBreakOrControl,
       {patterns::lineBreakOrControl}},
      {"fubo tag", patterns::mayHoldFuboTag, {patterns::leadingFuboTag}},
      {"hevc", patterns::mayHoldHevcMark, {patterns::hevcMark}},
      {"full hd", patterns::mayHoldFullHD, {patterns::rankFullHD}},
      {"event only",
       patterns::mayHoldEventOnly,
       {patterns::eventOnlyWord, patterns::eventOnlyLoose}},
      {"low bitrate", patterns::mayHoldLowBitrate, {patterns::lowBitrate}},
      {"provider", patterns::mayBeProviderTag, {patterns::providerTag}},
      {"brand 4K", patterns::mayHoldBrand4K, {patterns::brand4K}},
      {"themed", patterns::mayBeThemed, {patterns::categoryThemed}},
      {"vip", startsWith("v"), {patterns::vipBeforeBrand}},
      {"bein", startsWith("b"), {patterns::beinSportPrefix}},
      {"s sport", startsWith("s"), {patterns::sSportPrefix}},
      {"exxen", startsWith("e"), {patterns::exxenNumber}},
      {"vip and brand", patterns::mayHoldVipBeforeBrand, {patterns::vipBeforeBrand}},
      {"bein sport", patterns::mayHoldBeinSportPrefix, {patterns::beinSportPrefix}},
      {"s sport word", patterns::mayHoldSSportPrefix, {patterns::sSportPrefix}},
      {"exxen word", patterns::mayHoldExxenNumber, {patterns::exxenNumber}},
  };
  const std::vector<std::string> shared = {
      " ", "  ", "\t", "\n", "\v",   "\x01",   "\x7f", "\u0085", "\u00a0", "\u2028", "<",
      ">", "/",  "[",  "]",  "|",    ":",      "-",    "•",      "·",      "_",      ".",
      "+", "a",  "Z",  "0",  "7/24", "\u212A", "ſ",    "ﬀ",      "ı",      "İ",      "ç",
      "Ç", "ü",  "ş",  "é",  "😀",    "\xff",   "Ş",    "ma",     "c",      "ç",      "4",
      // The other scalars whose case folding holds ASCII letters, Turkish words as the
      // patterns spell them, and letters of other scripts that fold onto nothing ASCII.
      "ß", "ẞ", "ŉ", "ǰ", "ẗ", "ẚ", "ﬁ", "ﬅ", "Ü", "Ö", "ğ", "Ğ", "düşük", "DÜŞÜK", "maç", "MAÇ",
      "yayın", "YAYIN", "beİn", "bıin", "İst", "ı̇", "д", "κ", "К", "ع"};
  std::mt19937_64 random(23);
  for (const PreCheck& check : checks) {
    std::vector<std::string> pieces = shared;
    for (std::string_view pattern : check.patterns) {
      for (std::string& word : wordsOf(pattern)) pieces.push_back(std::move(word));
    }
    expectNeverRefusesAMatch(check, [&] {
      std::string text;
      const std::size_t length = random() % 7;
      for (std::size_t i = 0; i < length; ++i) {
        text += pieces[random() % pieces.size()];
        if (random() % 3 == 0) text += " ";
      }
      return text;
    });
  }
}

// The byte answer for the separator removal agrees with the engine wherever it gives one.
TEST(LineupPatternPrechecks, SeparatorCheckAgreesWithTheSeparatorPattern) {
  const std::vector<std::string> pieces = {
      ".", ",", ":", ";", "_", "-", "/",  " ",      "\t",     "\n",     "\v",     "\f", "\r",
      "|", "a", "0", "•", "ü", "\x1c", std::string(1, '\0'), "\u0085", "\u00a0", "\u2028", "\xff"};
  std::mt19937_64 random(29);
  int decided = 0;
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    const std::size_t length = random() % 6;
    for (std::size_t i = 0; i < length; ++i) text += pieces[random() % (i % 2 ? 13 : pieces.size())];
    const std::optional<bool> only = patterns::onlySeparators(text);
    if (!only) continue;
    ++decided;
    ASSERT_EQ(*only, detail::replaceAll(patterns::separatorRun, text, "").empty())
        << "[" << text << "]";
  }
  EXPECT_GT(decided, 1000);
}

// The byte scan of line-break tags and controls replaces what the engine replaces, wherever it
// answers: tags in every case and spacing, lone pieces of them, C0 and C1 controls, blanks
// ASCII and not.
TEST(LineupPatternPrechecks, LineBreakScanReplacesWhatTheEngineReplaces) {
  const std::vector<std::string> pieces = {
      "<",      "br",     "BR",     "bR",     "<br",     "<BR",     "/",        ">",     "<br>",
      "<br/>",  "<BR />", " ",      "\t",     "\n",      "\r",      "\f",       "\v",    "\x01",
      "\x1f",   "\x7f",   "\u0080", "\u0085", "\u009f",  "\u00a0", "\u2028",   "a",     "ü",
      "\xff",   "\xc2",   "TRT",    "b",      "r",       "\u212A", std::string(1, '\0')};
  std::mt19937_64 random(31);
  int decided = 0;
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    const std::size_t length = random() % 8;
    for (std::size_t i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
    const std::optional<std::string> scanned = detail::replacedLineBreaks(text);
    if (!scanned) continue;
    ++decided;
    ASSERT_EQ(*scanned, detail::replaceAll(patterns::lineBreakOrControl, text, " "))
        << "[" << text << "]";
  }
  EXPECT_GT(decided, 1000);
}

}  // namespace
}  // namespace velmora::LiveLineup
