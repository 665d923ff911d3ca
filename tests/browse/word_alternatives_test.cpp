#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/browse/browse_patterns.h"
#include "core/browse/word_alternatives.h"
#include "core/text/regex_cache.h"

namespace velmora::Discovery {
namespace {

// The title and category patterns keep the form the scan needs; were one edited into another
// form, it would quietly go back to the engine, so this says it.
TEST(WordAlternativesTest, EveryWordPatternHasTheScannedForm) {
  for (std::string_view pattern : BrowsePatterns::all) {
    SCOPED_TRACE(std::string(pattern));
    EXPECT_EQ(WordAlternatives::of(pattern).has_value(), pattern != BrowsePatterns::wordBreak);
  }
  struct Case {
    std::string_view pattern;
    bool scanned;
  };
  const Case cases[] = {
      {R"(\b(?:a)\b)", true},    {R"(\b(?:iron man|x men)\b)", true}, {R"((?:a|b))", false},
      {R"(\b(?:a|B)\b)", false}, {R"(\b(?:a||b)\b)", false},          {R"(\b(?:a  b)\b)", false},
      {R"(\b(?: a)\b)", false},  {R"(\b(?:a.b)\b)", false},           {R"(\b(?:a|b)\b+)", false},
      {R"(\b(?:)\b)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern));
    EXPECT_EQ(WordAlternatives::of(c.pattern).has_value(), c.scanned);
  }
}

// Texts of the folded-words form made of the patterns' own words, their pieces and near
// misses: the scan answers as the engine does, for every pattern.
TEST(WordAlternativesTest, ScanAgreesWithTheEngineOnSeededTexts) {
  std::vector<std::string> vocabulary = {"man", "iron", "ironmanx", "xmen", "spider", "mans",
                                         "0",   "2024", "the",      "of",   "sci",    "fi"};
  std::vector<std::pair<std::string_view, WordAlternatives>> scans;
  for (std::string_view pattern : BrowsePatterns::all) {
    if (auto scan = WordAlternatives::of(pattern)) {
      for (const std::string& alternative : scan->alternatives()) {
        vocabulary.push_back(alternative);
        vocabulary.push_back(alternative + "s");
        vocabulary.push_back("a" + alternative);
      }
      scans.emplace_back(pattern, std::move(*scan));
    }
  }
  std::mt19937_64 random(7);
  for (int n = 0; n < 4000; ++n) {
    std::string text;
    const std::size_t words = 1 + random() % 5;
    for (std::size_t w = 0; w < words; ++w) {
      if (w > 0) text += random() % 5 == 0 ? "  " : " ";
      text += vocabulary[random() % vocabulary.size()];
    }
    if (random() % 9 == 0) text = " " + text;
    for (const auto& [pattern, scan] : scans) {
      const std::optional<bool> found = scan.foundIn(text);
      ASSERT_TRUE(found.has_value()) << text;
      ASSERT_EQ(*found, regexSearch(text, pattern)) << text << " / " << pattern;
    }
  }
  // Anything outside the form is left to the engine.
  EXPECT_FALSE(scans.front().second.foundIn("Iron Man").has_value());
  EXPECT_FALSE(scans.front().second.foundIn("iron-man").has_value());
}

TEST(WordAlternativesTest, WordRunsAreJoinedAsThePatternJoinsThem) {
  const std::vector<std::string> pieces = {"a", "z", "0", "9",           "A",      "Z",      " ",
                                           "-", "_", ".", "\t",          "ş",      "İ",      "ı",
                                           "ß", "€", "😀", "👩‍👧", "\u0301", "\u00a0", "x1"};
  std::mt19937_64 random(11);
  for (int n = 0; n < 4000; ++n) {
    std::string text;
    const std::size_t length = random() % 12;
    for (std::size_t i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
    ASSERT_EQ(joinWordRuns(text), regexReplaceAll(text, BrowsePatterns::wordBreak, " ")) << text;
  }
}

}  // namespace
}  // namespace velmora::Discovery
