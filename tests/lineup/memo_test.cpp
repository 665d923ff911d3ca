#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <random>

#include "core/lineup/live_lineup.h"
#include "core/platform/files.h"
#include "core/storage/metadata_cache.h"
#include "tests/lineup/lineup_fixtures.h"

namespace velmora::LiveLineup {
namespace {

using velmora::testing::liveItem;

class LineupMemo : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("velmora-lineup-memo-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    cache_.emplace(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Names unique to each test, so the process-wide analysis cache cannot answer for them.
  CatalogItem item(const std::string& id, const std::string& name) {
    return liveItem(id, "TR: " + name + " " + salt() + " HD", "TR | ULUSAL");
  }
  std::string salt() const {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }

  LiveProjection pass(const std::vector<CatalogItem>& items,
                      const std::unordered_set<std::string>& excluded = {}) {
    return memoisedProjection(items, {}, excluded, *cache_, kScope, kNow + 86400, kNow);
  }
  std::optional<MemoMap> stored() {
    auto hit = cache_->read<MemoMap>(kScope, kMemoCacheKey, kNow + 86400, kNow);
    if (!hit) return std::nullopt;
    return hit->value;
  }
  std::filesystem::file_time_type writtenAt() {
    return std::filesystem::last_write_time(cache_->entryPath(kScope, kMemoCacheKey));
  }

  static constexpr std::string_view kScope = "acc:v1";
  static constexpr Date kNow = 700'000'000;
  std::filesystem::path root_;
  std::optional<MetadataCache> cache_;
};

TEST_F(LineupMemo, WriteSkipAndRewriteRules) {
  const std::vector<CatalogItem> items = {item("1", "A"), item("2", "B"), item("3", "B"),
                                          item("4", "C")};
  const std::uint64_t before = analysedNameCount();
  const LiveProjection first = pass(items);
  EXPECT_EQ(analysedNameCount() - before, 3u);  // items 2 and 3 share one key
  ASSERT_TRUE(stored());
  EXPECT_EQ(stored()->size(), 3u);
  const auto firstWrite = writtenAt();

  // Same list: no analysis, no write, same projection.
  std::filesystem::last_write_time(cache_->entryPath(kScope, kMemoCacheKey),
                                   firstWrite - std::chrono::hours(1));
  const auto backdated = writtenAt();
  const std::uint64_t second = analysedNameCount();
  EXPECT_EQ(pass(items), first);
  EXPECT_EQ(analysedNameCount(), second);
  EXPECT_EQ(writtenAt(), backdated);

  // A list that lost an item: no analysis, rewritten without the lost key.
  EXPECT_EQ(pass({items[0], items[1]}).catalog().items().size(), 2u);
  EXPECT_EQ(analysedNameCount(), second);
  ASSERT_TRUE(stored());
  EXPECT_EQ(stored()->size(), 2u);
  EXPECT_FALSE(stored()->contains(memoKey(items[3])));

  // One new item and one lost (same count): the new one is analysed and the memo written.
  const CatalogItem fresh = item("9", "D");
  pass({items[0], fresh});
  EXPECT_EQ(analysedNameCount(), second + 1);
  EXPECT_TRUE(stored()->contains(memoKey(fresh)));
  EXPECT_FALSE(stored()->contains(memoKey(items[1])));
}

TEST_F(LineupMemo, StoredEntriesAreTrustedAndAnswerWithoutAnalysis) {
  // A memo written by older rules: its entry stays in use while its key occurs.
  const CatalogItem channel = item("1", "Old");
  MemoMap memo;
  memo[memoKey(channel)] = Memo{Description{"Eski Ad", "TR||eski ad", "TR", {0, 0, 0, 0, 0}},
                                LiveInfo{"tr", "news", "Eski Ad", 12}};
  cache_->write(memo, kScope, kMemoCacheKey, kNow + 86400, kNow);
  const std::uint64_t before = analysedNameCount();
  const LiveProjection projection = pass({channel});
  EXPECT_EQ(analysedNameCount(), before);
  ASSERT_EQ(projection.catalog().items().size(), 1u);
  EXPECT_EQ(projection.catalog().items()[0].title, "Eski Ad");
  EXPECT_EQ(info(channel).categoryID, "news");  // the shared cache learnt it
}

TEST_F(LineupMemo, TheAnalysisCacheOverrulesADisagreeingMemo) {
  // The cache already holds what the current rules say of both channels (as after the channel
  // directory asked for them); the memo says otherwise of the first: another name, category
  // and a position that would put it first.
  const CatalogItem zeta = item("1", "Zeta");
  const CatalogItem alfa = item("2", "Alfa");
  const LiveInfo zetaInfo = info(zeta);
  const LiveInfo alfaInfo = info(alfa);
  ASSERT_EQ(zetaInfo.position, alfaInfo.position);
  MemoMap memo;
  memo[memoKey(zeta)] = Memo{Description{"Eski Ad", "TR||eski ad", "TR", {0, 0, 0, 0, 0}},
                             LiveInfo{"tr", "news", "Eski Ad", 1}};
  memo[memoKey(alfa)] = Memo{analysis(alfa)->details, alfaInfo};
  cache_->write(memo, kScope, kMemoCacheKey, kNow + 86400, kNow);

  const std::uint64_t before = analysedNameCount();
  const LiveProjection projection = pass({zeta, alfa});
  EXPECT_EQ(analysedNameCount(), before);
  // Titles and order are those of `info`, which the rest of the line-up users see.
  std::vector<std::string> titles;
  for (const CatalogItem& channel : projection.catalog().items()) titles.push_back(channel.title);
  EXPECT_EQ(titles, (std::vector<std::string>{alfaInfo.name, zetaInfo.name}));
  EXPECT_EQ(info(zeta), zetaInfo);
  // The memo keeps its entries as stored: nothing was analysed, nothing is written.
  EXPECT_EQ(stored(), memo);
}

TEST_F(LineupMemo, ALongListAgreesWithTheCacheToo) {
  // Enough hits for the cache to learn them while the projection is being made.
  std::vector<CatalogItem> items;
  for (int i = 0; i < 5000; ++i)
    items.push_back(item(std::to_string(i), "Kanal " + std::to_string(i)));
  const LiveProjection first = pass(items);
  // Read back from the file, the entries are new objects equal to what the cache holds.
  EXPECT_EQ(pass(items), first);

  MemoMap memo = *stored();
  memo.at(memoKey(items[7])) = Memo{Description{"Eski Ad", "TR||eski ad", "TR", {0, 0, 0, 0, 0}},
                                    LiveInfo{"tr", "news", "Eski Ad", 1}};
  cache_->write(memo, kScope, kMemoCacheKey, kNow + 86400, kNow);
  const LiveProjection next = pass(items);
  EXPECT_EQ(next, first);
  EXPECT_EQ(next.canonicalItem("7")->title, info(items[7]).name);
}

TEST_F(LineupMemo, AnotherSpellingOfAStoredNameIsAHit) {
  const CatalogItem composed = item("1", "Çay");
  CatalogItem decomposed = composed;
  decomposed.sourceTitle = "TR: C\u0327ay " + salt() + " HD";
  decomposed.title = decomposed.sourceTitle;
  pass({composed});
  const auto written = writtenAt();
  analysisCache().removeAll();  // as in a new process
  const std::uint64_t before = analysedNameCount();
  const LiveProjection projection = pass({decomposed});
  EXPECT_EQ(analysedNameCount(), before);
  EXPECT_EQ(writtenAt(), written);
  // The item itself keeps its own spelling.
  EXPECT_EQ(projection.originals().at("1").sourceTitle, decomposed.sourceTitle);
}

TEST_F(LineupMemo, ExcludedItemsAreNeitherAnalysedNorMemoised) {
  const std::vector<CatalogItem> items = {item("1", "A"), item("2", "X")};
  const LiveProjection projection = pass(items, {"2"});
  EXPECT_TRUE(projection.originals().contains("2"));
  EXPECT_FALSE(projection.canonicalByID().contains("2"));
  EXPECT_EQ(stored()->size(), 1u);
  EXPECT_FALSE(stored()->contains(memoKey(items[1])));
}

TEST_F(LineupMemo, EmptyListsWriteOnlyOverANonEmptyMemo) {
  pass({});
  EXPECT_FALSE(stored());
  pass({item("1", "A")});
  pass({});
  ASSERT_TRUE(stored());
  EXPECT_TRUE(stored()->empty());
}

TEST_F(LineupMemo, AnExpiredEntryIsNeitherReadNorWritten) {
  memoisedProjection({item("1", "A")}, {}, {}, *cache_, kScope, kNow, kNow);
  EXPECT_FALSE(std::filesystem::exists(cache_->entryPath(kScope, kMemoCacheKey)));
}

TEST_F(LineupMemo, JSONFormRoundTripsAndRejectsBadMembers) {
  MemoMap memo;
  memo["05:TRT 1Ulusal"] = Memo{Description{"TRT 1", "TR||trt 1", "TR", {0, 1, 0, 0, 0}},
                                LiveInfo{"tr", "national", "TRT 1", 21}};
  memo["03:ABCX"] = Memo{Description{"ABC", "unknown:x||abc", std::nullopt, {0, 3, 0, 0, 0}},
                         LiveInfo{"other", "national", "ABC", 48.9}};
  const nlohmann::json json = encodeJSON(memo);
  EXPECT_FALSE(json["03:ABCX"]["details"].contains("country"));
  EXPECT_EQ(json["05:TRT 1Ulusal"]["info"]["position"], 21.0);

  simdjson::dom::parser parser;
  const std::string text = json.dump();
  EXPECT_EQ(decodeJSON<MemoMap>(parser.parse(text)), memo);

  const char* bad[] = {
      R"({"k":{"details":{"name":"a","groupKey":"g","score":[0]},"info":{"countryID":"tr","categoryID":"x","name":"a"}}})",
      R"({"k":{"details":{"name":"a","groupKey":"g","score":["0"]},"info":{"countryID":"tr","categoryID":"x","name":"a","position":1}}})",
      R"({"k":{"details":{"name":1,"groupKey":"g","score":[0]},"info":{"countryID":"tr","categoryID":"x","name":"a","position":1}}})",
      R"([])",
  };
  for (const char* b : bad) {
    EXPECT_THROW(decodeJSON<MemoMap>(parser.parse(std::string(b))), JSONDecodingError) << b;
  }
  const char* good =
      R"({"k":{"extra":1,"details":{"name":"a","groupKey":"g","country":null,"score":[0,2]},"info":{"countryID":"tr","categoryID":"x","name":"a","position":1}}})";
  const MemoMap decoded = decodeJSON<MemoMap>(parser.parse(std::string(good)));
  EXPECT_FALSE(decoded.at("k").details.country);
  EXPECT_EQ(decoded.at("k").details.score, (std::vector<int>{0, 2}));
}

TEST_F(LineupMemo, AnOverlongDigitRunStillGivesAWritableEntry) {
  const CatalogItem channel =
      liveItem("1", "Tivibu Spor " + std::string(400, '9'), "TR | SPOR " + salt());
  pass({channel});
  ASSERT_TRUE(stored());
  EXPECT_EQ(stored()->at(memoKey(channel)).info.position, 1000);
}

}  // namespace
}  // namespace velmora::LiveLineup

namespace velmora::LiveLineup {
namespace {

// The memo is written without building its tree; the bytes must be those of the tree's dump,
// for the map form and for what a pass writes.
TEST_F(LineupMemo, TheMemoIsWrittenAsItsTreeWouldBe) {
  std::mt19937_64 random(3);
  const std::vector<std::string> texts = {"",        "TRT 1",  "Çay TV", "İz",
                                          "a\"b\\c", "\u00e9", "tab\t"};
  const std::vector<double> positions = {0, -0.0, 12, 12.5, 1e300, -3.25e-7};
  MemoMap memo;
  for (int n = 0; n < 300; ++n) {
    Description details{
        texts[random() % texts.size()], texts[random() % texts.size()], std::nullopt, {}};
    if (random() % 2) details.country = texts[random() % texts.size()];
    for (std::size_t s = random() % 6; s > 0; --s) {
      details.score.push_back(static_cast<int>(random() % 2000) - 1000);
    }
    LiveInfo info{texts[random() % texts.size()], texts[random() % texts.size()],
                  texts[random() % texts.size()], positions[random() % positions.size()]};
    memo[texts[random() % texts.size()] + std::to_string(random() % 1000)] = {details, info};
  }
  EXPECT_EQ(encodeJSONText(memo), encodeJSON(memo).dump());

  MemoMap notFinite = {{"k", Memo{Description{"a", "b", std::nullopt, {}}, LiveInfo{}}}};
  notFinite["k"].info.position = std::numeric_limits<double>::quiet_NaN();
  EXPECT_THROW(encodeJSONText(notFinite), JSONEncodingError);

  // What a pass writes, read back as bytes.
  pass({item("1", "Zeta"), item("2", "Alfa"), item("3", "Beta")});
  const std::optional<std::string> file =
      readFileNoFollow(cache_->entryPath(kScope, kMemoCacheKey), 1 << 20);
  ASSERT_TRUE(file && stored());
  EXPECT_NE(file->find("\"value\":" + encodeJSON(*stored()).dump() + ","), std::string::npos);
}

// A pass that writes its memo afterwards gives the same line-up and, once written, the same
// memo; a pass over the same file right after it reads that memo rather than analysing again.
TEST_F(LineupMemo, AMemoWrittenAfterwardsIsTheSameAndTheNextPassWaitsForIt) {
  const std::vector<CatalogItem> items = {item("1", "Zeta"), item("2", "Alfa"), item("3", "Beta")};
  const LiveProjection plain = pass(items);
  const std::optional<MemoMap> plainMemo = stored();
  ASSERT_TRUE(plainMemo);
  std::filesystem::remove(cache_->entryPath(kScope, kMemoCacheKey));
  forgetAnalyses();

  const auto later = [&](const std::vector<CatalogItem>& list) {
    return memoisedProjection(Catalog(MediaKind::live, list), {}, {}, *cache_, kScope, kNow + 86400,
                              kNow, MemoWriting::afterwards);
  };
  EXPECT_EQ(later(items), plain);
  forgetAnalyses();  // the next pass can only learn the names from the memo
  const std::uint64_t before = analysedNameCount();
  EXPECT_EQ(later(items), plain);
  EXPECT_EQ(analysedNameCount(), before);
  waitForMemoWrites();
  EXPECT_EQ(stored(), plainMemo);
}

}  // namespace
}  // namespace velmora::LiveLineup
