/*
 * Tests the shared cache of compiled ICU patterns and the helpers that search, match, capture and
 * replace with them on UTF-8 text. A pattern that does not compile, or a match that runs out of
 * time, is reported as no match, and a replacement then returns its input unchanged. The cache
 * outlives the single test, so counts are compared with an earlier value or with the capacity and
 * not with a fixed number.
 */
#include "core/text/regex_cache.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace velmora {
namespace {

TEST(RegexCacheTest, SamePatternGivesSameCompiledObject) {
  auto& cache = regularExpressionCache();
  auto first = cache.pattern("^[a-z]+-same$");
  // The same pattern text is put together in a different string, so the lookup has to go by
  // content and not by address.
  auto second = cache.pattern(std::string("^[a-z]+-") + "same$");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(&RegularExpressionCache::shared(), &cache);
}

TEST(RegexCacheTest, InvalidPatternNeverMatchesAndIsNotCached) {
  auto& cache = regularExpressionCache();
  // Each of these fails for its own reason, such as a maximum below the minimum in a{2,1}, a
  // lookbehind without a length limit, or a byte that is not valid UTF-8.
  for (const std::string pattern : {"(", "[a-", "a{2,1}", "\\", "(?<=a+)b", "bad\xFF"}) {
    const std::size_t before = cache.count();
    EXPECT_EQ(cache.pattern(pattern), nullptr) << pattern;
    EXPECT_LE(cache.count(), before) << pattern;
    // The subject is itself a parenthesis, so falling back to a literal comparison would match the
    // first pattern and fail here.
    EXPECT_FALSE(regexSearch("(", pattern)) << pattern;
    EXPECT_FALSE(regexMatchesWhole("(", pattern)) << pattern;
    EXPECT_EQ(regexCapture("(", pattern, 0), std::nullopt) << pattern;
    EXPECT_EQ(regexReplaceAll("a(b", pattern, "x"), "a(b") << pattern;
  }
}

TEST(RegexCacheTest, WholeMatchVersusSearch) {
  const std::string digits = "^[1-9][0-9]*$";
  struct Case {
    std::string text;
    bool whole;
    bool found;
  };
  // find() lets $ match before a final line terminator; a whole match never does.
  // Full-width digits are not [0-9].
  const std::vector<Case> cases = {
      {"42", true, true}, {"42\n", false, true}, {"42\r\n", false, true}, {"042", false, false},
      {"", false, false}, {"4 2", false, false}, {"４２", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(regexMatchesWhole(c.text, digits), c.whole) << testing::PrintToString(c.text);
    EXPECT_EQ(regexSearch(c.text, digits), c.found) << testing::PrintToString(c.text);
  }
  // The same pattern finds 42 inside the text but cannot cover the letters around it.
  EXPECT_TRUE(regexSearch("x 42 y", "[0-9]+"));
  EXPECT_FALSE(regexMatchesWhole("x 42 y", "[0-9]+"));
}

TEST(RegexCacheTest, Capture) {
  struct Case {
    std::string text;
    std::string pattern;
    int group;
    std::optional<std::string> expected;
  };
  // A group that is absent or took no part gives no value, while one that matched nothing gives an
  // empty string. The dot takes a whole code point, so the astral letter comes back as all four of
  // its bytes and not as half a surrogate pair.
  const std::vector<Case> cases = {
      {"S01E02", "S([0-9]+)E([0-9]+)", 0, "S01E02"},
      {"Dizi S01E02", "S([0-9]+)E([0-9]+)", 2, "02"},
      {"b", "(a)|(b)", 1, std::nullopt},  // group 1 took no part
      {"b", "(a)|(b)", 2, "b"},
      {"b", "(a)|(b)", 3, std::nullopt},  // no such group
      {"b", "(a)|(b)", -1, std::nullopt},
      {"xyz", "([0-9]+)", 1, std::nullopt},
      {"aşçb", "ş(.)", 1, "ç"},
      {"\xF0\x9D\x95\x8F!", "^(.)", 1, "\xF0\x9D\x95\x8F"},  // one astral code point
      {"a\xFF"
       "b",
       "a(.)b", 1, "\xEF\xBF\xBD"},  // ill-formed byte reads as U+FFFD
      {"Film (2021)", "\\(([0-9]{4})\\)$", 1, "2021"},
      {"", "(x?)", 1, ""},  // empty group that took part
  };
  for (const auto& c : cases) {
    EXPECT_EQ(regexCapture(c.text, c.pattern, c.group), c.expected)
        << testing::PrintToString(c.text) << " " << c.pattern << " group " << c.group;
  }
}

TEST(RegexCacheTest, ReplaceAll) {
  EXPECT_EQ(regexReplaceAll("a1b22c", "[0-9]+", "#"), "a#b#c");
  // Group 1 is "2021" and group 2 is "05", so the replacement swaps them around a slash.
  EXPECT_EQ(regexReplaceAll("2021-05", "([0-9]+)-([0-9]+)", "$2/$1"), "05/2021");
  EXPECT_EQ(regexReplaceAll("abc", "x", "y"), "abc");
  EXPECT_EQ(regexReplaceAll("a1", "[0-9]", "$9"), "a1");  // replacement names a missing group
  EXPECT_EQ(regexReplaceAll("şç", "ç", "c"), "şc");
  // The reused matcher is fine after a failed replacement.
  EXPECT_EQ(regexReplaceAll("a1", "[0-9]", "-"), "a-");
}

TEST(RegexCacheTest, TimeLimitStopsCatastrophicBacktracking) {
  const std::string pattern = "(a+)+b";
  // Without a b at the end, the nested repeats try every way to split the run, about 2^29 of them
  // for 30 letters. Only the time limit ends this quickly.
  const std::string hostile(30, 'a');
  const RegexOptions limited{10};
  EXPECT_FALSE(regexSearch(hostile, pattern, limited));
  EXPECT_FALSE(regexMatchesWhole(hostile, pattern, limited));
  EXPECT_EQ(regexCapture(hostile, pattern, 1, limited), std::nullopt);
  // A replacement that times out hands back the whole subject and no partly replaced text.
  EXPECT_EQ(regexReplaceAll(hostile, pattern, "x", limited), hostile);
  // A time-out leaves nothing behind: the same pattern on this thread still matches.
  EXPECT_TRUE(regexSearch("aaab", pattern, limited));
  EXPECT_TRUE(regexMatchesWhole("aaab", pattern, limited));
  // Group 0 is the whole match, which starts after the x.
  EXPECT_EQ(regexCapture("xaab", pattern, 0, limited), "aab");
  EXPECT_TRUE(regexMatchesWhole("aab", pattern, RegexOptions{-5}));  // negative: no limit
}

TEST(RegexCacheTest, MoreDistinctPatternsThanCapacity) {
  auto& cache = regularExpressionCache();
  // Pattern 0 is followed by capacity + 59 others, more than enough to push it out.
  const std::size_t total = RegularExpressionCache::capacity + 60;
  auto first = cache.pattern("^overflow-0$");
  ASSERT_NE(first, nullptr);
  for (std::size_t i = 0; i < total; ++i) {
    const std::string pattern = "^overflow-" + std::to_string(i) + "$";
    ASSERT_TRUE(regexMatchesWhole("overflow-" + std::to_string(i), pattern)) << pattern;
    ASSERT_FALSE(regexMatchesWhole("overflow-x", pattern)) << pattern;
    ASSERT_NE(cache.pattern(pattern), nullptr);
  }
  EXPECT_LE(cache.count(), RegularExpressionCache::capacity);
  // The oldest entry was dropped and compiles again; the object handed out earlier still works.
  auto again = cache.pattern("^overflow-0$");
  ASSERT_NE(again, nullptr);
  // Holding on to first keeps its address from being reused, so a different pointer proves that
  // the pattern was compiled again.
  EXPECT_NE(again.get(), first.get());
  EXPECT_TRUE(regexMatchesWhole("overflow-0", "^overflow-0$"));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(
      first->matcher(icu::UnicodeString(u"overflow-0"), status));
  ASSERT_TRUE(U_SUCCESS(status));
  EXPECT_TRUE(matcher->matches(status));
}

TEST(RegexCacheTest, ConcurrentUse) {
  // More patterns than the cache holds, so threads evict while others match.
  constexpr int patterns = static_cast<int>(RegularExpressionCache::capacity) + 44;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // The thread number is copied because the loop changes it. The counter is taken by reference,
    // which holds only because all threads are joined before it goes out of scope.
    threads.emplace_back([t, &failures] {
      for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < patterns; ++i) {
          // Threads walk the patterns in steps of 7 from starting points 31 apart, so they ask for
          // different entries at the same moment. For t = 1 and i = 2 this is 14 + 31 = 45, before
          // the modulo.
          const int p = (i * 7 + t * 31) % patterns;
          const std::string pattern = "^thread-([0-9]+)-" + std::to_string(p) + "$";
          const std::string text = "thread-" + std::to_string(t) + "-" + std::to_string(p);
          if (!regexMatchesWhole(text, pattern)) ++failures;
          if (regexSearch(text + "x", pattern)) ++failures;
          // The captured number is the thread's own, so a matcher or subject mixed up between
          // threads would show as a wrong value.
          if (regexCapture(text, pattern, 1) != std::to_string(t)) ++failures;
          if (!regularExpressionCache().pattern(pattern)) ++failures;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_LE(regularExpressionCache().count(), RegularExpressionCache::capacity);
}

}  // namespace
}  // namespace velmora
