// The projection stored beside the memo: read back, it must equal the projection made afresh
// from the same list and memo, and an entry that is stale, foreign or damaged in any way must
// never be taken (the pass projects instead, and stores a sound entry again).
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <random>

#include "core/browse/channel_directory.h"
#include "core/lineup/lineup_internal.h"
#include "core/lineup/live_lineup.h"
#include "core/lineup/stored_facts.h"
#include "core/lineup/stored_projection.h"
#include "core/platform/files.h"
#include "core/storage/metadata_cache.h"
#include "tests/lineup/lineup_fixtures.h"

namespace velmora::LiveLineup {
namespace {

using velmora::testing::liveItem;

const std::vector<Category> kCategories = {{"c0", "A"}, {"c1", "B"}, {"c3", "D"}};

// Several streams per channel with the noise panels add, under distinct ids (a list whose ids
// repeat is never stored); `salt` keeps the names apart from other tests'.
std::vector<CatalogItem> seededList(std::uint64_t seed, std::size_t count,
                                    const std::string& salt) {
  static const std::vector<std::string> channels = {
      "TRT 1", "Kanal D", "Show TV", "ATV", "beIN Sports 1", "Çiftçi TV", "BBC One",
      "ZDF",   "TV8,5",   "Exxen 2", "tv2", "Habertürk",     "TRT 4K",    "I\u0307smail TV"};
  static const std::vector<std::string> prefixes = {"TR: ", "TR | ", "DE | ", "UK: ", ""};
  static const std::vector<std::string> tails = {" HD", " FHD", " SD", "", " [Yedek]", " RAW"};
  static const std::vector<std::string> categories = {"TR | ULUSAL", "TR | SPOR", "DE | GENERAL",
                                                      "Radyo"};
  std::mt19937_64 random(seed);
  auto pick = [&](const std::vector<std::string>& list) { return list[random() % list.size()]; };
  std::vector<std::size_t> ids(count);
  std::iota(ids.begin(), ids.end(), 1);
  std::shuffle(ids.begin(), ids.end(), random);
  std::vector<CatalogItem> items;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string name = pick(prefixes) + pick(channels) + " " + salt + pick(tails);
    items.push_back(liveItem(std::to_string(ids[i]), name, pick(categories),
                             "c" + std::to_string(random() % 4)));
    items.back().artworkURL = "https://img.example/" + std::to_string(random() % 100) + ".png";
  }
  return items;
}

class StoredProjection : public ::testing::Test {
 public:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("velmora-stored-projection-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    useDirectory("cache");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  void useDirectory(const std::string& name) { cache_.emplace(root_ / name); }

  LiveProjection pass(const std::vector<CatalogItem>& items,
                      const std::unordered_set<std::string>& excluded) {
    return memoisedProjection(Catalog(MediaKind::live, items), kCategories, excluded, *cache_,
                              kScope, kNow + 86400, kNow);
  }
  std::optional<LiveProjection> readBack(const std::vector<CatalogItem>& items,
                                         const std::unordered_set<std::string>& excluded,
                                         std::string_view scope = kScope) {
    const auto memo = fileIdentity(cache_->entryPath(scope, kMemoCacheKey));
    if (!memo) return std::nullopt;
    return detail::readStoredProjection(Catalog(MediaKind::live, items), kCategories, excluded,
                                        *memo, *cache_, scope, kNow + 86400, kNow);
  }
  std::filesystem::path entry() const {
    return cache_->entryPath(kScope, detail::kProjectionCacheKey);
  }
  std::filesystem::path factsEntry() const {
    return cache_->entryPath(kScope, detail::kFactsCacheKey);
  }

  static constexpr std::string_view kScope = "acc:v1";
  static constexpr Date kNow = 700'000'000;
  std::filesystem::path root_;
  std::optional<MetadataCache> cache_;
};

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void replaceContents(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// `from` replaced by `to` in the entry file (the first occurrence after `after`).
void edit(const std::filesystem::path& path, const std::string& after, const std::string& from,
          const std::string& to) {
  std::string bytes = contents(path);
  const std::size_t at = bytes.find(from, bytes.find(after));
  ASSERT_NE(at, std::string::npos) << from;
  replaceContents(path, bytes.replace(at, from.size(), to));
}

TEST_F(StoredProjection, ReadBackEqualsAFreshProjectionOnSeededLists) {
  for (std::uint64_t seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE(seed);
    useDirectory("seed" + std::to_string(seed));
    // The last list is long enough for the read-back to make its maps on threads of their own.
    const auto items =
        seededList(seed, seed == 5 ? 6000 : 300 + 400 * seed, "sp" + std::to_string(seed));
    const std::unordered_set<std::string> excluded = {items[3].id, items[40].id};
    forgetAnalyses();
    const LiveProjection cold = pass(items, excluded);
    EXPECT_EQ(cold, project(items, kCategories, excluded));
    ASSERT_TRUE(std::filesystem::exists(entry()));

    const std::optional<LiveProjection> back = readBack(items, excluded);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, cold);
    EXPECT_EQ(back->catalog().categories(), cold.catalog().categories());
    for (const CatalogItem& item : items) {
      EXPECT_EQ(back->canonicalItem(item.id), cold.canonicalItem(item.id)) << item.id;
    }

    // A start: read back, no name analysed, and the cache learns the memo behind it.
    forgetAnalyses();
    const std::uint64_t before = analysedNameCount();
    EXPECT_EQ(pass(items, excluded), cold);
    EXPECT_TRUE(analysisCache().contains(memoKey(items[0])));
    EXPECT_EQ(analysedNameCount(), before);
  }
}

TEST_F(StoredProjection, AMemoWrittenAfterwardsIsStoredBesideOnceOnDisk) {
  const auto items = seededList(8, 800, "spa");
  forgetAnalyses();
  const LiveProjection cold =
      memoisedProjection(Catalog(MediaKind::live, items), kCategories, {}, *cache_, kScope,
                         kNow + 86400, kNow, MemoWriting::afterwards);
  waitForMemoWrites();
  const auto back = readBack(items, {});
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, cold);
}

TEST_F(StoredProjection, StaleForeignOrDamagedEntriesAreNeverTaken) {
  const auto items = seededList(7, 900, "spd");
  const std::unordered_set<std::string> excluded = {items[1].id};
  struct Case {
    const char* what;
    // Changes the inputs or the files after the first pass.
    std::function<void(StoredProjection&, std::vector<CatalogItem>&,
                       std::unordered_set<std::string>&)>
        change;
  };
  const std::vector<Case> cases = {
      {"another name",
       [](auto&, auto& list, auto&) { list[5].sourceTitle = list[5].title = "TR: Yeni Kanal"; }},
      {"another category id", [](auto&, auto& list, auto&) { list[6].categoryID = "c3"; }},
      {"another order", [](auto&, auto& list, auto&) { std::swap(list[0], list[1]); }},
      {"an item less", [](auto&, auto& list, auto&) { list.pop_back(); }},
      {"another exclusion", [](auto&, auto& list, auto& out) { out.insert(list[2].id); }},
      {"a memo written since",
       [](auto& test, auto&, auto&) {
         const auto path = test.cache_->entryPath(kScope, kMemoCacheKey);
         const std::string bytes = contents(path);
         std::filesystem::remove(path);
         replaceContents(path, bytes);  // the same memo, another file
       }},
      {"truncated",
       [](auto& test, auto&, auto&) {
         const std::string bytes = contents(test.entry());
         replaceContents(test.entry(), bytes.substr(0, bytes.size() / 2));
       }},
      {"a damaged position",
       [](auto& test, auto&, auto&) { edit(test.entry(), "\"lineup\":[", "[", "[1"); }},
      {"a damaged name",
       [](auto& test, auto&, auto&) { edit(test.entry(), "\"names\":[", "\"", "\"x"); }},
      {"other rules",
       [](auto& test, auto&, auto&) {
         edit(test.entry(), "\"rules\"", "channel-analysis-v2", "channel-analysis-v1");
       }},
      {"its memo expired",
       [](auto& test, auto&, auto&) {
         edit(test.entry(), "", "\"memoExpiresAt\":", "\"memoExpiresAt\":-");
       }},
      {"a member missing",
       [](auto& test, auto&, auto&) { edit(test.entry(), "", "\"check\"", "\"chekk\""); }},
      {"an envelope of another version",
       [](auto& test, auto&, auto&) { edit(test.entry(), "\"version\"", ":1}", ":2}"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    useDirectory(c.what);
    auto list = items;
    auto withheld = excluded;
    forgetAnalyses();
    pass(list, withheld);
    ASSERT_TRUE(readBack(list, withheld));
    c.change(*this, list, withheld);
    EXPECT_FALSE(readBack(list, withheld));
    forgetAnalyses();
    const LiveProjection fresh = pass(list, withheld);  // before anything fills the cache
    EXPECT_EQ(fresh, project(list, kCategories, withheld));
    // The pass stored a sound entry in its place.
    const auto again = readBack(list, withheld);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, project(list, kCategories, withheld));
  }
  // Another scope has an entry of its own.
  useDirectory("scopes");
  forgetAnalyses();
  pass(items, excluded);
  EXPECT_TRUE(readBack(items, excluded));
  EXPECT_FALSE(readBack(items, excluded, "other:v1"));
}

// What the live route and the home page make of a line-up: each channel's facts, the index of
// countries and categories, and the leading channels in order.
struct Indexed {
  std::vector<LiveInfo> facts;
  ChannelDirectory directory;
  std::vector<std::string> leadingIDs;
};

Indexed indexed(const std::vector<CatalogItem>& lineup) {
  std::vector<const CatalogItem*> items;
  for (const CatalogItem& item : lineup) items.push_back(&item);
  Indexed out;
  for (const LiveInfo* info : infos(items).of) out.facts.push_back(*info);
  out.directory = ChannelDirectory(lineup);
  for (const CatalogItem& item : leading(items, 12)) out.leadingIDs.push_back(item.id);
  return out;
}

// The read-back line-up indexed from the stored facts, and the same line-up (a copy, which the
// stored facts never serve) indexed from the cache once it has learnt the memo.
void expectIndexedAsFromTheCache(const std::vector<CatalogItem>& lineup) {
  const Indexed stored = indexed(lineup);
  const std::vector<CatalogItem> copy = lineup;
  EXPECT_FALSE(readsStoredFacts(copy));
  const Indexed cached = indexed(copy);
  EXPECT_EQ(stored.facts, cached.facts);
  EXPECT_TRUE(stored.directory == cached.directory);
  EXPECT_EQ(stored.directory.countries(), cached.directory.countries());
  EXPECT_EQ(stored.leadingIDs, cached.leadingIDs);
}

TEST_F(StoredProjection, AStartIndexesTheReadBackLineUpFromStoredFactsAsTheCacheWould) {
  for (std::uint64_t seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE(seed);
    useDirectory("facts" + std::to_string(seed));
    const auto items =
        seededList(seed, seed == 5 ? 6000 : 250 + 300 * seed, "sf" + std::to_string(seed));
    const std::unordered_set<std::string> excluded = {items[2].id};
    forgetAnalyses();
    const LiveProjection cold = pass(items, excluded);
    if (seed == 3) {
      // A memo the current rules would not write for two channels of the line-up: the facts
      // follow the memo, as the cache that learns it does.
      const std::vector<CatalogItem>& lineup = cold.catalog().items();
      MemoMap memo = cache_->read<MemoMap>(kScope, kMemoCacheKey, kNow + 86400, kNow)->value;
      memo.at(memoKey(lineup[0])).info = LiveInfo{"tr", "news", "Eski Ad", 1};
      memo.at(memoKey(lineup[1])).info = LiveInfo{"de", "sports", "Alt", 3.5};
      cache_->write(memo, kScope, kMemoCacheKey, kNow + 86400, kNow);
      forgetAnalyses();
      pass(items, excluded);  // stores the projection and the facts of this memo
    }

    forgetAnalyses();
    const LiveProjection restarted = pass(items, excluded);
    const std::vector<CatalogItem>& lineup = restarted.catalog().items();
    EXPECT_TRUE(readsStoredFacts(lineup));
    expectIndexedAsFromTheCache(lineup);

    // Another pass answers from the cache alone.
    pass(items, excluded);
    EXPECT_FALSE(readsStoredFacts(lineup));
  }
}

TEST_F(StoredProjection, StaleForeignOrDamagedFactsAreNeverTaken) {
  const auto items = seededList(11, 900, "sfd");
  struct Case {
    const char* what;
    std::function<void(StoredProjection&)> change;  // the files after the first pass
  };
  const std::vector<Case> cases = {
      {"none stored", [](auto& test) { std::filesystem::remove(test.factsEntry()); }},
      {"truncated",
       [](auto& test) {
         const std::string bytes = contents(test.factsEntry());
         replaceContents(test.factsEntry(), bytes.substr(0, bytes.size() / 2));
       }},
      {"a damaged position",
       [](auto& test) { edit(test.factsEntry(), "\"position\":[", "[", "[1"); }},
      {"a damaged country",
       [](auto& test) { edit(test.factsEntry(), "\"country\":[", "[", "[1"); }},
      {"a damaged table",
       [](auto& test) { edit(test.factsEntry(), "\"categories\":[", "\"", "\"x"); }},
      {"an index outside its table",
       [](auto& test) { edit(test.factsEntry(), "\"category\":[", "[", "[99"); }},
      {"other rules",
       [](auto& test) {
         edit(test.factsEntry(), "\"rules\"", "channel-analysis-v2", "channel-analysis-v1");
       }},
      {"its memo expired",
       [](auto& test) {
         edit(test.factsEntry(), "", "\"memoExpiresAt\":", "\"memoExpiresAt\":-");
       }},
      {"a member missing",
       [](auto& test) { edit(test.factsEntry(), "", "\"check\"", "\"chekk\""); }},
      {"the facts of another list",
       [](auto& test) {
         const auto own = test.factsEntry();
         test.useDirectory("another list");
         test.pass(seededList(12, 900, "sfd"), {});
         const std::string bytes = contents(test.factsEntry());
         test.useDirectory("the facts of another list");
         replaceContents(own, bytes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    useDirectory(c.what);
    forgetAnalyses();
    pass(items, {});
    ASSERT_TRUE(std::filesystem::exists(factsEntry()));
    c.change(*this);
    forgetAnalyses();
    const LiveProjection restarted = pass(items, {});
    ASSERT_TRUE(readBack(items, {}));  // the line-up itself is still read back
    const std::vector<CatalogItem>& lineup = restarted.catalog().items();
    EXPECT_FALSE(readsStoredFacts(lineup));
    expectIndexedAsFromTheCache(lineup);

    // The cache's learning stored sound facts in their place, which the next start takes.
    waitForMemoWrites();
    forgetAnalyses();
    const LiveProjection again = pass(items, {});
    EXPECT_TRUE(readsStoredFacts(again.catalog().items()));
    expectIndexedAsFromTheCache(again.catalog().items());
  }
}

TEST_F(StoredProjection, AStartKeepsTrustingTheMemoAndTheCacheOverrulesBoth) {
  // A memo written by older rules for one channel: the stored projection is made from it, and
  // so is the projection read back.
  const auto items = seededList(9, 600, "spm");
  forgetAnalyses();
  pass(items, {});
  MemoMap memo = cache_->read<MemoMap>(kScope, kMemoCacheKey, kNow + 86400, kNow)->value;
  Memo& entry = memo.at(memoKey(items[0]));
  entry.details.name = "Eski Ad";
  entry.details.groupKey = "TR||eski ad";
  entry.info = LiveInfo{"tr", "news", "Eski Ad", 1};
  cache_->write(memo, kScope, kMemoCacheKey, kNow + 86400, kNow);
  forgetAnalyses();
  const LiveProjection first = pass(items, {});  // stores the projection of this memo
  ASSERT_EQ(first.canonicalItem(items[0].id)->title, "Eski Ad");

  forgetAnalyses();
  const std::uint64_t before = analysedNameCount();
  EXPECT_EQ(pass(items, {}), first);
  EXPECT_EQ(info(items[0]).categoryID, "news");  // learnt from the memo, not analysed
  EXPECT_EQ(analysedNameCount(), before);

  // A cache that holds what the current rules say of the channel is not overruled by the
  // stored projection.
  forgetAnalyses();
  const auto current = detail::analyse(items[0]);
  analysisCache().setObject(memoKey(items[0]), current);
  const LiveProjection overruled = pass(items, {});
  EXPECT_NE(overruled, first);
  EXPECT_EQ(overruled.canonicalItem(items[0].id)->title,
            project(items, kCategories, {}).canonicalItem(items[0].id)->title);
}

}  // namespace
}  // namespace velmora::LiveLineup
