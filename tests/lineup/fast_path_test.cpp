// The projection, the memo pass and the memo decoding against plain one-by-one forms of the
// same rules, over seeded random names: every shortcut (shared keys, reused memo and
// projection, parallel analysis, precomputed sort keys) must give what the plain form gives.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include "core/lineup/live_lineup.h"
#include "core/platform/files.h"
#include "core/storage/metadata_cache.h"
#include "tests/lineup/lineup_fixtures.h"

namespace velmora {

// Any JSON as a cache value, so malformed memo forms can reach the file.
struct RawJSON {
  nlohmann::json json;
};

template <>
struct JSONCoding<RawJSON> {
  static nlohmann::json encode(const RawJSON& value) { return value.json; }
};

}  // namespace velmora

namespace velmora::LiveLineup {
namespace {

using velmora::testing::liveItem;

// Names with the noise panels add; several streams per channel, repeated ids and keys.
std::vector<CatalogItem> randomLineup(std::uint64_t seed, std::size_t count,
                                      const std::string& salt) {
  static const std::vector<std::string> channels = {
      "TRT 1",   "TRT 2",         "TRT 10",    "Kanal D",   "Show TV",
      "ATV",     "beIN Sports 1", "S Sport 2", "TRT 4K",    "Çiftçi TV",
      "ıIiİ",    "BBC One",       "ZDF",       "Rudaw",     "TV8,5",
      "Exxen 2", "NOW",           "tv2",       "Habertürk", "SIFIR PANEL BİLGİLENDİRME",
      "Çay TV",  "Cz TV",         "Öz TV",     "Oz TV",     "I\u0307smail TV"};
  static const std::vector<std::string> prefixes = {
      "TR: ", "TR | ", "DE | ", "UK: ", "", "ᴛʀ: ", "VIP "};
  static const std::vector<std::string> tails = {" HD",      " FHD",  " SD",  " HEVC",        "",
                                                 " [Yedek]", " 7/24", " RAW", " (Kota Dostu)"};
  static const std::vector<std::string> categories = {"TR | ULUSAL", "TR | SPOR", "DE | GENERAL",
                                                      "Arabic", "Radyo"};
  std::mt19937_64 random(seed);
  auto pick = [&](const std::vector<std::string>& list) { return list[random() % list.size()]; };
  std::vector<CatalogItem> items;
  for (std::size_t i = 0; i < count; ++i) {
    std::string name = pick(prefixes) + pick(channels);
    if (random() % 3 == 0) name += " " + salt;
    name += pick(tails);
    std::string id = std::to_string(random() % (count * 2));
    CatalogItem item = liveItem(id, name, pick(categories), "c" + std::to_string(random() % 4));
    if (random() % 7 == 0) item.sourceTitle.clear();  // analysed from the title
    items.push_back(std::move(item));
  }
  return items;
}

// Turkish names compared one pair at a time: combining marks removed by a transliterator (a
// capital I keeps its dot above), then the Turkish collator, case aside, digits by value.
int compareNames(const std::string& a, const std::string& b) {
  static icu::Transliterator* marks = [] {
    UErrorCode status = U_ZERO_ERROR;
    UParseError error;
    return icu::Transliterator::createFromRules("marks", u"::NFD; I \\u0307 > \\u0130; [:Mn:] > ;",
                                                UTRANS_FORWARD, error, status);
  }();
  static icu::Collator* collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    icu::Collator* c = icu::Collator::createInstance(icu::Locale("tr"), status);
    c->setStrength(icu::Collator::PRIMARY);
    c->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    return c;
  }();
  icu::UnicodeString x = icu::UnicodeString::fromUTF8(a);
  icu::UnicodeString y = icu::UnicodeString::fromUTF8(b);
  marks->transliterate(x);
  marks->transliterate(y);
  UErrorCode status = U_ZERO_ERROR;
  return collator->compare(x, y, status);
}

// The order one comparison at a time, each item looked up as `info` does.
std::vector<CatalogItem> plainOrder(std::vector<CatalogItem> items) {
  std::vector<std::pair<CatalogItem, LiveInfo>> rows;
  for (CatalogItem& item : items) {
    LiveInfo facts = info(item);
    rows.emplace_back(std::move(item), std::move(facts));
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    const bool ta = a.second.countryID == "tr";
    const bool tb = b.second.countryID == "tr";
    if (ta != tb) return ta;
    if (!ta) return false;
    if (a.second.position != b.second.position) return a.second.position < b.second.position;
    if (const int c = compareNames(a.second.name, b.second.name); c != 0) return c < 0;
    return compareNumeric(a.first.id, b.first.id) < 0;
  });
  std::vector<CatalogItem> out;
  for (auto& row : rows) out.push_back(std::move(row.first));
  return out;
}

// The projection step by step, with one analysis per item.
LiveProjection plainProjection(const std::vector<CatalogItem>& items,
                               const std::vector<Category>& categories,
                               const std::unordered_set<std::string>& excluded) {
  std::map<std::string, std::vector<std::pair<CatalogItem, Description>>> groups;
  for (const CatalogItem& item : items) {
    if (excluded.contains(item.id)) continue;
    const Description d = analysis(item)->details;
    const std::string key = search(d.name);
    if (d.name.empty() || d.groupKey.ends_with('|') || key == "trt4k" ||
        key.find("sifirpanelbilgilendirme") != std::string::npos) {
      continue;
    }
    groups[d.groupKey].emplace_back(item, d);
  }
  std::vector<CatalogItem> canonicals;
  LiveProjection::IDMap canonicalByID;
  for (auto& [key, members] : groups) {
    std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) {
      if (a.second.score != b.second.score) return a.second.score < b.second.score;
      if (const int c = compareNumeric(a.first.id, b.first.id); c != 0) return c < 0;
      return a.first.sourceTitle < b.first.sourceTitle;
    });
    CatalogItem canonical = members.front().first;
    canonical.title = members.front().second.name;
    for (const auto& member : members) canonicalByID[member.first.id] = canonical.id;
    canonicals.push_back(std::move(canonical));
  }
  std::vector<CatalogItem> lineup = plainOrder(std::move(canonicals));
  std::unordered_set<std::string> used;
  for (const CatalogItem& item : lineup) used.insert(item.categoryID);
  std::vector<Category> kept;
  for (const Category& category : categories) {
    if (used.contains(category.id)) kept.push_back(category);
  }
  return LiveProjection(Catalog(MediaKind::live, std::move(lineup), std::move(kept)),
                        std::move(canonicalByID),
                        LiveProjection::Originals(Catalog(MediaKind::live, items)));
}

const std::vector<Category> kCategories = {{"c0", "A"}, {"c1", "B"}, {"c3", "D"}, {"c0", "A"}};

TEST(LineupFastPath, ProjectionAndOrderEqualThePlainForm) {
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    forgetAnalyses();
    const auto items = randomLineup(seed, 600, "fp" + std::to_string(seed));
    const std::unordered_set<std::string> excluded = {items[3].id, items[10].id};
    const LiveProjection fast = project(items, kCategories, excluded);  // cold, all cores
    EXPECT_EQ(fast, plainProjection(items, kCategories, excluded));
    EXPECT_EQ(project(items, kCategories, excluded), fast);  // warm
    EXPECT_EQ(order(items), plainOrder(items));
  }
}

class LineupFastMemo : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("velmora-lineup-fast-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    cache_.emplace(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  LiveProjection pass(const std::vector<CatalogItem>& items,
                      const std::unordered_set<std::string>& excluded = {}) {
    return memoisedProjection(items, kCategories, excluded, *cache_, kScope, kNow + 86400, kNow);
  }
  std::optional<MemoMap> stored() {
    auto hit = cache_->read<MemoMap>(kScope, kMemoCacheKey, kNow + 86400, kNow);
    if (!hit) return std::nullopt;
    return hit->value;
  }
  void store(const MemoMap& memo) {
    cache_->write(memo, kScope, kMemoCacheKey, kNow + 86400, kNow);
  }

  static constexpr std::string_view kScope = "acc:v1";
  static constexpr Date kNow = 700'000'000;
  std::filesystem::path root_;
  std::optional<MetadataCache> cache_;
};

TEST_F(LineupFastMemo, PassesEqualThePlainProjectionColdRestartedAndWarm) {
  for (std::uint64_t seed = 11; seed <= 14; ++seed) {
    SCOPED_TRACE(seed);
    forgetAnalyses();
    const auto items = randomLineup(seed, 500, "fm" + std::to_string(seed));
    const std::unordered_set<std::string> excluded = {items[5].id};
    const LiveProjection cold = pass(items, excluded);
    const LiveProjection plain = plainProjection(items, kCategories, excluded);
    EXPECT_EQ(cold, plain);
    forgetAnalyses();  // a new process with the memo on disk
    // Only canonical items without a source title (looked up by display name) are analysed.
    EXPECT_EQ(pass(items, excluded), plain);
    const std::uint64_t before = analysedNameCount();
    EXPECT_EQ(pass(items, excluded), plain);  // warm
    EXPECT_EQ(analysedNameCount(), before);
    // Another list: neither the reused memo nor the last projection may answer for it.
    auto changed = items;
    changed[7].categoryID = "c3";
    changed.erase(changed.begin() + 20);
    EXPECT_EQ(pass(changed, excluded), plainProjection(changed, kCategories, excluded));
    EXPECT_EQ(pass(changed, {}), plainProjection(changed, kCategories, {}));
  }
}

// Lists long enough for the paths short ones skip: the cache learns the analysed names beside
// the projection, the memo pass takes its missed keys from the list's. Either pass leaves the
// cache holding every analysis it made, so the plain form, run after it, analyses nothing.
TEST_F(LineupFastMemo, LongListsEqualThePlainFormAndLeaveTheCacheHoldingTheirNames) {
  const auto items = randomLineup(31, 12'000, "long");
  for (const bool memoised : {false, true}) {
    SCOPED_TRACE(memoised);
    forgetAnalyses();
    std::filesystem::remove_all(root_);
    const LiveProjection fast = memoised ? pass(items) : project(items, kCategories, {});
    const std::uint64_t before = analysedNameCount();
    EXPECT_EQ(fast, plainProjection(items, kCategories, {}));
    EXPECT_EQ(analysedNameCount(), before);
  }
}

TEST_F(LineupFastMemo, AChangedMemoEntryIsReadAgainNotReused) {
  const std::vector<CatalogItem> items = {liveItem("1", "TR: Kanal D reuse", "TR | ULUSAL"),
                                          liveItem("2", "TR: ATV reuse", "TR | ULUSAL")};
  const LiveProjection first = pass(items);
  pass(items);  // the memo is now the one decoded last
  MemoMap memo = *stored();
  ASSERT_EQ(memo.size(), 2u);
  // An entry written under other rules: the pass trusts it as stored.
  Memo& entry = memo.at(memoKey(items[0]));
  entry.details.groupKey = "TR||older rules";
  entry.details.name = "Older Name";
  entry.info.position = -0.0;
  store(memo);
  // A cache without the keys takes the stored entries (one that holds them would overrule
  // them), while the decoder still has the memo it read last.
  analysisCache().removeAll();
  const LiveProjection next = pass(items);
  EXPECT_NE(next, first);
  std::vector<std::string> titles;
  for (const CatalogItem& item : next.catalog().items()) titles.push_back(item.title);
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Older Name"), titles.end());
  // Nothing analysed, nothing to write: the stored form stays byte for byte.
  EXPECT_EQ(stored(), memo);
  EXPECT_TRUE(std::signbit(stored()->at(memoKey(items[0])).info.position));
}

// The memo read as the pass reads it must accept and refuse exactly what the keyed decoding of
// the memo map does; a refused memo makes every item a miss.
TEST_F(LineupFastMemo, MemoFormsAreReadLikeTheKeyedDecoding) {
  struct Case {
    const char* what;
    std::string value;  // the memo member for the item's key
    bool readable;
  };
  const std::string good =
      R"({"details":{"name":"N","groupKey":"TR||n","score":[0,1,0,0,0]},)"
      R"("info":{"countryID":"tr","categoryID":"national","name":"N","position":3}})";
  const std::vector<Case> cases = {
      {"well formed", good, true},
      {"country null and extra members",
       R"({"x":1,"details":{"name":"N","groupKey":"TR||n","country":null,"score":[0,1.0]},)"
       R"("info":{"countryID":"tr","categoryID":"national","name":"N","position":3e0}})",
       true},
      {"missing groupKey",
       R"({"details":{"name":"N","score":[]},)"
       R"("info":{"countryID":"tr","categoryID":"national","name":"N","position":3}})",
       false},
      {"country of another type",
       R"({"details":{"name":"N","groupKey":"g","country":1,"score":[]},)"
       R"("info":{"countryID":"tr","categoryID":"national","name":"N","position":3}})",
       false},
      {"fractional score",
       R"({"details":{"name":"N","groupKey":"g","score":[0.5]},)"
       R"("info":{"countryID":"tr","categoryID":"national","name":"N","position":3}})",
       false},
      {"score out of range",
       R"({"details":{"name":"N","groupKey":"g","score":[4294967296]},)"
       R"("info":{"countryID":"tr","categoryID":"national","name":"N","position":3}})",
       false},
      {"boolean position",
       R"({"details":{"name":"N","groupKey":"g","score":[]},)"
       R"("info":{"countryID":"tr","categoryID":"national","name":"N","position":true}})",
       false},
      {"missing info", R"({"details":{"name":"N","groupKey":"g","score":[]}})", false},
      {"entry not an object", "[]", false},
  };
  std::uint64_t round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CatalogItem item = liveItem("1", "TR: Memo Form " + std::to_string(++round), "TR");
    const std::string key = memoKey(item);
    nlohmann::json member = nlohmann::json::parse(c.value);
    const nlohmann::json value = {{key, member}, {"other key", nlohmann::json::parse(good)}};
    cache_->write(RawJSON{value}, kScope, kMemoCacheKey, kNow + 86400, kNow);
    const bool readable = stored().has_value();
    EXPECT_EQ(readable, c.readable);
    const std::uint64_t before = analysedNameCount();
    pass({item});
    EXPECT_EQ(analysedNameCount() - before, readable ? 0u : 1u);
  }
}

}  // namespace
}  // namespace velmora::LiveLineup

namespace velmora::LiveLineup {
namespace {

// A pass over the inputs of the last one is answered from it only while nothing the pass would
// read has changed: each change below must give what a pass without that shortcut gives (the
// projection and the memo left on disk).
TEST_F(LineupFastMemo, ARepeatedPassIsAnsweredFromTheLastOnlyWhileNothingItReadsChanged) {
  enum class Change { nothing, memoRemoved, memoWithExtraKey, memoTooOld, cacheAnalysis };
  struct Case {
    const char* what;
    Change change;
    bool cacheNameShown;  // the cache's replacement analysis shows in the projection
  };
  const std::vector<Case> cases = {
      {"nothing", Change::nothing, false},
      {"the memo file removed", Change::memoRemoved, false},
      {"the memo rewritten with an extra key", Change::memoWithExtraKey, false},
      {"the memo too old by now", Change::memoTooOld, false},
      {"another analysis in the cache", Change::cacheAnalysis, true},
  };
  auto apply = [this](Change change, const std::vector<CatalogItem>& items) {
    switch (change) {
      case Change::nothing:
      case Change::memoTooOld: break;
      case Change::memoRemoved:
        std::filesystem::remove(cache_->entryPath(kScope, kMemoCacheKey));
        break;
      case Change::memoWithExtraKey: {
        MemoMap memo = *stored();
        memo["extra key"] = memo.begin()->second;
        store(memo);
        break;
      }
      case Change::cacheAnalysis: {
        // The analysis of a channel the line-up shows under its own name.
        const std::string shown = plainProjection(items, kCategories, {}).catalog().items()[0].id;
        const auto channel = std::find_if(items.begin(), items.end(),
                                          [&](const CatalogItem& i) { return i.id == shown; });
        auto changed = std::make_shared<Analysis>(*analysis(*channel));
        changed->details.name = "Cache Name";
        changed->info.name = "Cache Name";
        analysisCache().setObject(memoKey(*channel), changed);
        break;
      }
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    forgetAnalyses();
    std::filesystem::remove_all(root_);
    // Unique ids, every name from the panel: nothing the pass needs lies outside the memo.
    auto items = randomLineup(21, 60, "rp");
    for (std::size_t i = 0; i < items.size(); ++i) {
      items[i].id = std::to_string(i);
      if (items[i].sourceTitle.empty()) items[i].sourceTitle = items[i].title;
    }
    const LiveProjection plain = plainProjection(items, kCategories, {});
    ASSERT_EQ(pass(items), plain);
    ASSERT_EQ(pass(items), plain);  // reads the memo it wrote: this pass can be repeated
    const MemoMap written = *stored();

    apply(c.change, items);
    const Date now = c.change == Change::memoTooOld ? kNow + 604'800 : kNow;
    const LiveProjection repeated =
        memoisedProjection(items, kCategories, {}, *cache_, kScope, now + 86400, now);
    std::vector<std::string> titles;
    for (const CatalogItem& item : repeated.catalog().items()) titles.push_back(item.title);
    const bool shown = std::find(titles.begin(), titles.end(), "Cache Name") != titles.end();
    EXPECT_EQ(shown, c.cacheNameShown);
    if (!c.cacheNameShown) {
      EXPECT_EQ(repeated, plain);
    }
    // The memo on disk is again exactly that of the list.
    auto hit = cache_->read<MemoMap>(kScope, kMemoCacheKey, now + 86400, now);
    EXPECT_TRUE(hit && hit->value == written);
  }
  forgetAnalyses();
}

}  // namespace
}  // namespace velmora::LiveLineup

namespace velmora::LiveLineup {
namespace {

// An entry as older rules might have written it: texts, groups and positions unlike today's.
Memo olderEntry(std::mt19937_64& random) {
  static const std::vector<std::string> names = {"Eski Ad", "TRT 1", "Çay TV", "İz", "", "a\"b"};
  static const std::vector<std::string> groups = {"TR||eski", "TR||trt 1", "DE||zdf", "TR||çay",
                                                  "x|"};
  static const std::vector<std::string> countries = {"tr", "de", "other"};
  static const std::vector<std::string> categories = {"news", "national", "sports"};
  static const std::vector<double> positions = {1, 12.5, -0.0, 1000, 3e-7};
  auto pick = [&](const auto& list) { return list[random() % list.size()]; };
  const std::string number = " " + std::to_string(random() % 400);
  Memo memo{Description{pick(names) + number, pick(groups) + number, std::nullopt, {}},
            LiveInfo{pick(countries), pick(categories), pick(names) + number, pick(positions)}};
  if (random() % 2) memo.details.country = "TR";
  for (std::size_t s = random() % 6; s > 0; --s) {
    memo.details.score.push_back(static_cast<int>(random() % 7) - 3);
  }
  return memo;
}

// The memo as the pass reads it (members on all cores, taken over from the memo read before
// where equal) against the keyed decoding of the same file: a pass with an empty cache must
// give what the plain projection gives over a cache holding the keyed decoding's entries.
TEST_F(LineupFastMemo, TheReadMemoEqualsTheKeyedDecodingOnSeededMemos) {
  enum class Change { olderRules, someEntries, keyReplaced, keyTwice, nothing };
  struct Case {
    const char* what;
    Change change;
  };
  // In this order: each case starts from the memo the one before left on disk, which is also
  // the memo the decoder read last.
  const std::vector<Case> cases = {
      {"entries of older rules", Change::olderRules},
      {"nothing changed", Change::nothing},
      {"some entries changed", Change::someEntries},
      {"one key replaced by another, same count", Change::keyReplaced},
      {"a key written twice, the later member differing", Change::keyTwice},
  };
  const std::filesystem::path file = cache_->entryPath(kScope, kMemoCacheKey);
  for (std::uint64_t seed = 31; seed <= 32; ++seed) {
    SCOPED_TRACE(seed);
    forgetAnalyses();
    std::filesystem::remove_all(root_);
    std::mt19937_64 random(seed);
    const auto items = randomLineup(seed, 5000, "dm" + std::to_string(seed));
    std::vector<std::string> keys;
    for (const CatalogItem& item : items) keys.push_back(memoKey(item));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      switch (c.change) {
        case Change::olderRules: {
          MemoMap memo;
          for (const std::string& key : keys) memo[key] = olderEntry(random);
          store(memo);
          break;
        }
        case Change::someEntries: {
          MemoMap memo = *stored();
          for (auto& [key, entry] : memo) {
            if (random() % 20 == 0) entry = olderEntry(random);
          }
          store(memo);
          break;
        }
        case Change::keyReplaced: {
          MemoMap memo = *stored();
          memo.erase(keys[random() % keys.size()]);
          memo["a key no item has"] = olderEntry(random);
          store(memo);
          break;
        }
        case Change::keyTwice: {
          // A member appended after the last one, under the key of an earlier one.
          std::string text = *readFileNoFollow(file, 1 << 26);
          const std::string member = encodeJSON(olderEntry(random)).dump();
          const std::string key = nlohmann::json(keys[random() % keys.size()]).dump();
          const std::size_t end = text.rfind("},\"version\"");
          ASSERT_NE(end, std::string::npos);
          text.insert(end, "," + key + ":" + member);
          ASSERT_TRUE(writeFileAtomically(file, text));
          break;
        }
        case Change::nothing: break;
      }
      const std::optional<MemoMap> decoded = stored();
      ASSERT_TRUE(decoded);
      analysisCache().removeAll();  // a new process, except that the decoder keeps its last memo
      const LiveProjection read = pass(items);
      // The cache learnt every entry the pass read.
      for (const std::string& key : keys) {
        const auto entry = decoded->find(key);
        if (entry == decoded->end()) continue;
        const std::shared_ptr<const Analysis> learnt = analysisCache().object(key);
        ASSERT_TRUE(learnt) << key;
        EXPECT_TRUE(learnt->details == entry->second.details && learnt->info == entry->second.info)
            << key;
      }

      analysisCache().removeAll();
      for (const auto& [key, entry] : *decoded) {
        analysisCache().setObject(
            key, std::make_shared<const Analysis>(Analysis{entry.details, entry.info}));
      }
      EXPECT_EQ(read, plainProjection(items, kCategories, {}));
    }
  }
  forgetAnalyses();
}

}  // namespace
}  // namespace velmora::LiveLineup
