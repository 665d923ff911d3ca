/*
 * Pins down what callers of the line-up can observe: the memo key, the fixed titles and lists,
 * search folding, and how analyses are shared and cached. An item's names are turned into a memo
 * key, and `analysis` hands items with equal keys the same object. That sharing is measured as a
 * difference in `analysedNameCount`, so those tests use names that have not been analysed before
 * them. The cache tests build their own `AnalysisCache` with chosen limits and fill it with
 * `dummy` values, so they depend on keys, cost and order of calls, not on real names.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/lineup/live_lineup.h"
#include "core/text/unicode.h"
#include "tests/lineup/lineup_fixtures.h"

namespace velmora::LiveLineup {
namespace {

using velmora::testing::liveItem;

// The key is a flag, the name's length, a colon, the name and the category. Flag 1 takes the
// source title and flag 0 falls back to the title when the source title is empty; a single space
// counts as present. The length marks where the name ends, so moving characters between name and
// category gives another key. It counts UTF-8 bytes: "TRT Çocuk" has 9 letters and spaces but
// gives 10.
TEST(LineupInterface, MemoKeys) {
  EXPECT_EQ(memoKey(liveItem("1", "", "Ulusal", "c", "TRT 1")), "05:TRT 1Ulusal");
  EXPECT_EQ(memoKey(liveItem("1", " ", "Ulusal", "c", "TRT 1")), "11: Ulusal");
  EXPECT_EQ(memoKey(liveItem("1", "TR: Show TV HD", "Turkish")), "114:TR: Show TV HDTurkish");
  EXPECT_EQ(memoKey(liveItem("1", "", "Çocuk", "c", "TRT Çocuk")), "010:TRT ÇocukÇocuk");
}

// Lookups are exact, so "Sports" with a capital is as unknown as an empty id. Unknown categories
// get the title for all, and unknown countries share the title of "other".
TEST(LineupInterface, Titles) {
  EXPECT_EQ(categoryTitle("sports"), "Spor");
  EXPECT_EQ(categoryTitle("themed"), "7/24");
  for (const char* unknown : {"Sports", "", "all"}) EXPECT_EQ(categoryTitle(unknown), "Tümü");
  EXPECT_EQ(countryTitle("other"), "Diğer");
  EXPECT_EQ(countryTitle("xx"), "Diğer");
  EXPECT_EQ(countryTitle("gb"), "İngiltere");
  EXPECT_EQ(countries().size(), 18u);
  EXPECT_EQ(countries().front(), "tr");
  EXPECT_EQ(categoryIDs().size(), 10u);
  EXPECT_EQ(categoryIDs().back(), "adult");
}

// Search folding is coarser than the memo key: spaces vanish, case and diacritics go, small
// capitals become plain letters, and both İ and ı end as i. Blank text folds to an empty key.
TEST(LineupInterface, SearchKeys) {
  const struct {
    const char* text;
    const char* key;
  } cases[] = {{"TRT Haber", "trthaber"}, {"Çocuk", "cocuk"},     {"  ", ""},
               {"ᴛʀᴛ 1 HD", "trt1hd"},    {"TRT 1 hd", "trt1hd"}, {"İŞ ĞÜÖ ı", "isguoi"}};
  for (const auto& c : cases) EXPECT_EQ(search(c.text), c.key) << c.text;
}

TEST(LineupInterface, ItemsSharingAMemoKeyShareOneAnalysis) {
  CatalogItem a = liveItem("101", "TR: Unique Share Test HD", "TR | ULUSAL");
  CatalogItem b = a;
  b.id = "202";
  b.artworkURL = "https://example.com/x.png";
  // The counter keeps running across calls, so only its growth from here is meaningful.
  const std::uint64_t before = analysedNameCount();
  const auto first = analysis(a);
  const auto second = analysis(b);
  // Compares the pointers, so equal but separately built analyses would fail. The differing id and
  // artwork are no part of the key.
  EXPECT_EQ(first, second);
  EXPECT_EQ(analysedNameCount() - before, 1u);
  EXPECT_EQ(info(b), first->info);
}

// Precomposed and decomposed spellings of one text are one text: one key, one analysis.
TEST(LineupInterface, CanonicallyEquivalentSpellingsShareAKey) {
  // The decomposed title is 11 bytes as given; the expected 10 shows that the length is taken
  // after composing.
  EXPECT_EQ(memoKey(liveItem("1", "", "C\u0327ocuk", "c", "TRT C\u0327ocuk")),
            "010:TRT ÇocukÇocuk");
  // The last two pairs guard the other side: ı and i, or Ç and C, are different letters to the key
  // even though search folds them together.
  const struct {
    CatalogItem a;
    CatalogItem b;
    bool sameKey;
  } cases[] = {
      {liveItem("1", "TR: Kanon Çay", "Ulusal"), liveItem("2", "TR: Kanon C\u0327ay", "Ulusal"),
       true},
      {liveItem("1", "TR: Kanon", "TR | ÇOCUK"), liveItem("2", "TR: Kanon", "TR | C\u0327OCUK"),
       true},
      {liveItem("1", "", "Ulusal", "c", "Kanon Ö"),
       liveItem("2", "", "Ulusal", "c", "Kanon O\u0308"), true},
      {liveItem("1", "TR: Kanon ı", "Ulusal"), liveItem("2", "TR: Kanon i", "Ulusal"), false},
      {liveItem("1", "TR: Kanon Ç", "Ulusal"), liveItem("2", "TR: Kanon C", "Ulusal"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.b.sourceTitle + c.b.title + " " + c.b.categoryName);
    EXPECT_EQ(memoKey(c.a) == memoKey(c.b), c.sameKey);
  }
  const CatalogItem composed = liveItem("1", "TR: Kanon Şahin", "TR | HABER");
  const CatalogItem decomposed = liveItem("2", "TR: Kanon S\u0327ahin", "TR | HABER");
  const std::uint64_t before = analysedNameCount();
  EXPECT_EQ(analysis(composed), analysis(decomposed));
  EXPECT_EQ(analysedNameCount() - before, 1u);
}

// The memo key takes most texts as they stand after a quick check: over random texts it must
// be the key of the NFC forms.
TEST(LineupInterface, MemoKeysAreThoseOfTheNFCForms) {
  // Marks that compose and marks that compose with nothing (U+0305 and U+0316, out of order
  // when side by side), conjoining jamo, singletons such as the Kelvin sign, compatibility
  // characters that NFC keeps.
  const std::vector<std::string> pieces = {
      "TRT ",   "a",       "İ",      "ı",      "Ç",       "C",      "\u0327", "\u0301",
      "\u0307", "é",       "e",      "ᴛʀ",     "ᴴᴰ",      "Ω",      "\u2126", "\u212A",
      "\u0387", "·",       "가",     "\u1100", "\u1161",  "\u11A8", "한",     "ﬁ",
      "ع",      "\u0654",  "日本",   "ö",      "o\u0308", "\u0308", " ",      "|",
      "\u00C5", "A\u030A", "\u0344", "\u0305", "\u0316"};
  // The fixed seed makes the rounds repeatable.
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    std::string name, category;
    // Counting down to and including zero gives one to five pieces, so the name is never empty and
    // the key's flag is always 1. The category below gets one to three.
    for (int k = random() % 5; k >= 0; --k) name += pieces[random() % pieces.size()];
    for (int k = random() % 3; k >= 0; --k) category += pieces[random() % pieces.size()];
    const std::string composed = text::nfc(name);
    // Name and category are composed separately. With name "C" and category U+0327 the mark stays
    // apart after "11:C"; composing the joined text would merge them into Ç.
    const std::string expected =
        "1" + std::to_string(composed.size()) + ":" + composed + text::nfc(category);
    ASSERT_EQ(memoKey(liveItem("1", name, category)), expected) << name << " / " << category;
  }
}

// The cost is 512 plus two for each UTF-16 unit of the key and the description's two strings. Here
// that is 512 + 2 × (14 + 5 + 21) = 592; the numbers in the last braces add nothing.
TEST(LineupAnalysisCache, CostFormula) {
  AnalysisCache cache;
  const auto analysis = std::make_shared<const Analysis>(
      Analysis{Description{"abcde", std::string(21, 'k'), std::nullopt, {0, 3, 0, 0, 0}}, {}});
  cache.setObject("0123456789abcd", analysis);
  EXPECT_EQ(cache.costOf("0123456789abcd"), 592u);
  // UTF-16 units, not bytes: "Ç" is one unit.
  EXPECT_EQ(AnalysisCache::cost("Ç", Analysis{Description{"", "", {}, {}}, {}}), 514u);
}

// Each call makes a new object, so comparing pointers tells which stored value came back.
std::shared_ptr<const Analysis> dummy() {
  return std::make_shared<const Analysis>(Analysis{Description{"n", "g", {}, {}}, {}});
}

TEST(LineupAnalysisCache, KeepsItsLimits) {
  // Ten entries of 520 stay far below the cost limit, so only the count limit of 4 can bind.
  AnalysisCache cache(4, 1'000'000);
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 10; ++i) cache.setObject("k" + std::to_string(i), dummy());
  }
  EXPECT_LE(cache.count(), 4u);
  AnalysisCache small(100, 2 * 515);  // cost 2 × 3 + 512 = 518 each: one fits
  small.setObject("a", dummy());
  small.setObject("b", dummy());
  // Setting the same key again must not push the total past the limit either: two entries would
  // cost 1036 against 1030.
  small.setObject("b", dummy());
  EXPECT_LE(small.totalCost(), 2u * 515);
}

TEST(LineupAnalysisCache, ASequentialScanDoesNotFlushIt) {
  // A cache of 100 entries under a loop over 150 keys: a plain LRU would never hit.
  AnalysisCache cache(100, 1'000'000'000);
  std::size_t hits = 0;
  for (int pass = 0; pass < 3; ++pass) {
    for (int i = 0; i < 150; ++i) {
      const std::string key = "key" + std::to_string(i);
      if (cache.object(key)) {
        ++hits;
      } else {
        cache.setObject(key, dummy());
      }
    }
  }
  EXPECT_GE(hits, 150u);  // at least half of each repeated pass
  // A scan of keys never seen before leaves the held entries in place.
  const std::size_t held = cache.count();
  for (int i = 0; i < 1000; ++i) cache.setObject("new" + std::to_string(i), dummy());
  // With the count unchanged and, below, as many old keys present as before, none of the 1000 new
  // keys can have displaced one.
  EXPECT_EQ(cache.count(), held);
  std::size_t stillThere = 0;
  for (int i = 0; i < 150; ++i) stillThere += cache.contains("key" + std::to_string(i));
  EXPECT_EQ(stillThere, held);
}

// Once settled, the same 100 keys must be held after each pass, although the other 50 are missed
// and offered again every time.
TEST(LineupAnalysisCache, AWorkingSetLargerThanTheCacheDoesNotChurnIt) {
  AnalysisCache cache(100, 1'000'000'000);
  auto held = [&] {
    std::vector<int> keys;
    for (int i = 0; i < 150; ++i) {
      if (cache.contains("key" + std::to_string(i))) keys.push_back(i);
    }
    return keys;
  };
  auto pass = [&] {
    for (int i = 0; i < 150; ++i) {
      const std::string key = "key" + std::to_string(i);
      if (!cache.object(key)) cache.setObject(key, dummy());
    }
  };
  for (int round = 0; round < 3; ++round) pass();
  const std::vector<int> settled = held();
  EXPECT_EQ(settled.size(), 100u);
  for (int round = 0; round < 3; ++round) {
    pass();
    EXPECT_EQ(held(), settled);
  }
}

// The batches are the single calls in order, under one lock.
TEST(LineupAnalysisCache, BatchesActAsTheSingleCallsInOrder) {
  AnalysisCache single(20, 1'000'000'000);
  AnalysisCache batched(20, 1'000'000'000);
  std::vector<std::string> names;
  // Indices 35 to 59 repeat k0 to k24, so one batch holds duplicates, and its 35 distinct keys
  // exceed the 20 places.
  for (int i = 0; i < 60; ++i) names.push_back("k" + std::to_string(i % 35));
  // These views point into `names`, which must stay unchanged while they are used.
  std::vector<std::string_view> keys(names.begin(), names.end());
  std::vector<std::shared_ptr<const Analysis>> analyses;
  for (std::size_t i = 0; i < keys.size(); ++i) analyses.push_back(dummy());
  // An empty cache looks nothing up, yet every answer is still written.
  std::vector<std::shared_ptr<const Analysis>> fromEmpty = analyses;
  // Only `batched` gets this lookup, so the later comparisons also require that it leaves no trace
  // in the cache's choices.
  batched.objects(keys, fromEmpty);
  EXPECT_EQ(fromEmpty, std::vector<std::shared_ptr<const Analysis>>(keys.size()));
  for (int round = 0; round < 3; ++round) {
    // `adopt` hands back what the cache holds, else the given analysis.
    std::vector<std::shared_ptr<const Analysis>> expected = analyses;
    // Lookup and store alternate key by key, so a repeated key can find what its first occurrence
    // stored: if k0 is still held at index 35, the answer is `analyses[0]`.
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (auto held = single.object(keys[i])) {
        expected[i] = held;
      } else {
        single.setObject(keys[i], analyses[i]);
      }
    }
    std::vector<std::shared_ptr<const Analysis>> adopted = analyses;
    batched.adopt(keys, adopted);
    EXPECT_EQ(adopted, expected);
  }
  std::vector<std::shared_ptr<const Analysis>> fromSingle(keys.size());
  std::vector<std::shared_ptr<const Analysis>> fromBatch(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) fromSingle[i] = single.object(keys[i]);
  batched.objects(keys, fromBatch);
  EXPECT_EQ(fromBatch, fromSingle);
  // Storing without a lookup first is the remaining path; afterwards both caches must agree in
  // count, cost and the keys they hold.
  for (std::size_t i = 0; i < keys.size(); ++i) single.setObject(keys[i], analyses[i]);
  batched.store(keys, analyses);
  EXPECT_EQ(batched.count(), single.count());
  EXPECT_EQ(batched.totalCost(), single.totalCost());
  for (std::string_view key : keys) EXPECT_EQ(batched.contains(key), single.contains(key)) << key;
}

}  // namespace
}  // namespace velmora::LiveLineup
