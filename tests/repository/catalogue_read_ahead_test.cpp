// The stored catalogues a start reads ahead, before its session is restored: taken by the disk
// tier for the source restored, dropped for any other source, no session or a sign-out, and
// nothing read at all without a usable record of the last source.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/files.h"
#include "core/repository/catalog_cache_scope.h"
#include "core/repository/catalogue_read_ahead.h"
#include "core/repository/remembered_source.h"
#include "repository/catalog_fixture.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::finish;

class CatalogueReadAheadTest : public testing::CatalogFixture {
 protected:
  // The next run on the same folders, reading ahead from its start; nothing restored yet.
  void startReadingAhead(bool afterHomePage = false) {
    fake::waitUntil([this] { return idle(); });
    repository_.reset();
    repository_ = newRepository(true, afterHomePage);
    fake_.panel().clearRequests();
  }

  bool restore() {
    auto restored = finish(repository_->restore());
    return restored.value && *restored.value;
  }

  bool readingAhead() {
    return actorValue([](RepositoryActor& a) { return CatalogAreaProbe::readingAhead(a); });
  }
  std::optional<RememberedSource> aheadSource() {
    return actorValue([](RepositoryActor& a) { return CatalogAreaProbe::aheadSource(a); });
  }
  bool aheadSettled() {
    return fake::waitUntil([this] {
      return actorValue([](RepositoryActor& a) { return CatalogAreaProbe::aheadSettled(a); });
    });
  }

  fs::path record() const { return rememberedSourcePath(cache().root()); }
  RememberedSource thisSource() const { return RememberedSource::of(provider_); }
};

TEST_F(CatalogueReadAheadTest, TheRestoredSourceTakesWhatItsStartReadAhead) {
  // The sign-in of the fixture left the record of its source.
  EXPECT_EQ(readRememberedSource(record()), thisSource());
  plantEnvelope(catalogOf(MediaKind::movie, 3), now());

  startReadingAhead();
  EXPECT_EQ(aheadSource(), thisSource());
  ASSERT_TRUE(aheadSettled());
  // Written after the read ahead: a second read would see five.
  plantEnvelope(catalogOf(MediaKind::movie, 5), now());

  ASSERT_TRUE(restore());
  EXPECT_EQ(aheadSource(), thisSource()) << "the restored source keeps its reads";
  const auto movies = load(MediaKind::movie);
  ASSERT_TRUE(movies.value);
  EXPECT_EQ(movies.value->items().size(), 3u);
  EXPECT_EQ(panelCount("get_vod_streams"), 0);
  EXPECT_EQ(panelCount("get_vod_categories"), 0);

  // Kinds without an envelope missed ahead and go to the panel as before.
  const auto series = load(MediaKind::series);
  ASSERT_TRUE(series.value);
  EXPECT_GT(panelCount("get_series"), 0);
  EXPECT_TRUE(readingAhead()) << "the live read waits for its own load";
  ASSERT_TRUE(load(MediaKind::live).value);
  EXPECT_FALSE(readingAhead()) << "every kind was taken";
}

struct DropCase {
  std::string name;
  // Before the start that reads ahead.
  std::function<void(CatalogueReadAheadTest&)> before;
  bool restores;                 // the vault still holds the session
  bool recordAfter;              // the record names this source after the restore
  bool readsAheadAtAll;          // anything was read ahead at the start
};

class CatalogueReadAheadDrop : public CatalogueReadAheadTest,
                               public ::testing::WithParamInterface<DropCase> {
 public:
  using CatalogueReadAheadTest::cache;
  using CatalogueReadAheadTest::record;
  testing::RepositoryParts& parts() { return parts_; }
  // An envelope of another source, under that source's scope, with that source's items.
  void plantOtherSource(const RememberedSource& other) {
    std::vector<CatalogItem> items;
    for (const char* id : {"91", "92"}) {
      items.emplace_back(id, MediaKind::movie, "Başka", "1", "Kategori", "", "mp4", other.scope,
                         "", 0, 0, "", "", 0);
    }
    cache().write(Catalog(MediaKind::movie, std::move(items), {Category{"1", "Kategori"}}),
                  other.cacheScope, catalogCacheKey(MediaKind::movie), provider_.expiresAt,
                  now());
  }
};

const RememberedSource kOtherSource{"other-account:7", "other-account:7/general-content-v2"};

TEST_P(CatalogueReadAheadDrop, NothingReadAheadReachesAnotherSessionOrOutlivesIt) {
  const DropCase& c = GetParam();
  plantEnvelope(catalogOf(MediaKind::movie, 3), now());
  c.before(*this);

  startReadingAhead();
  EXPECT_EQ(aheadSource().has_value(), c.readsAheadAtAll);
  ASSERT_TRUE(aheadSettled());
  EXPECT_EQ(restore(), c.restores);
  EXPECT_FALSE(readingAhead() && aheadSource() != thisSource())
      << "reads of another source are kept";
  if (!c.restores) {
    EXPECT_FALSE(readingAhead()) << "reads kept without a session";
    EXPECT_FALSE(fs::exists(record())) << "a start without a session keeps the record";
    return;
  }
  EXPECT_EQ(readRememberedSource(record()).has_value() &&
                *readRememberedSource(record()) == thisSource(),
            c.recordAfter);
  // The catalogue is this source's own, from its envelope.
  const auto movies = load(MediaKind::movie);
  ASSERT_TRUE(movies.value);
  ASSERT_EQ(movies.value->items().size(), 3u);
  for (const CatalogItem& item : movies.value->items()) EXPECT_EQ(item.scope, scope_);
  EXPECT_EQ(panelCount("get_vod_streams"), 0);
  EXPECT_FALSE(readingAhead() && aheadSource() != thisSource());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueReadAheadDrop,
    ::testing::Values(
        DropCase{"anotherSource",
                 [](CatalogueReadAheadTest& t) {
                   auto& self = static_cast<CatalogueReadAheadDrop&>(t);
                   self.plantOtherSource(kOtherSource);
                   writeRememberedSource(self.record(), kOtherSource);
                 },
                 true, true, true},
        DropCase{"signedOut",
                 [](CatalogueReadAheadTest& t) {
                   static_cast<CatalogueReadAheadDrop&>(t).parts().vault->clear();
                 },
                 false, false, true},
        DropCase{"corruptRecord",
                 [](CatalogueReadAheadTest& t) {
                   writeFileAtomically(static_cast<CatalogueReadAheadDrop&>(t).record(),
                                       "{\"version\":1,\"scope\":");
                 },
                 true, true, false},
        DropCase{"missingRecord",
                 [](CatalogueReadAheadTest& t) {
                   forgetRememberedSource(static_cast<CatalogueReadAheadDrop&>(t).record());
                 },
                 true, true, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(CatalogueReadAheadTest, ASignOutDropsTheReadsAndTheRecord) {
  plantEnvelope(catalogOf(MediaKind::movie, 3), now());
  startReadingAhead();
  ASSERT_TRUE(restore());
  ASSERT_TRUE(readingAhead());
  ASSERT_FALSE(finish(repository_->logout()).error);
  EXPECT_FALSE(readingAhead());
  EXPECT_FALSE(aheadSource());
  EXPECT_FALSE(fs::exists(record()));
}

TEST_F(CatalogueReadAheadTest, AStartWithoutStoredCataloguesLoadsFromThePanel) {
  // The record stays, the envelopes are gone: every read ahead misses.
  fs::remove_all(cache().root() / "catalogues");
  ASSERT_TRUE(fs::exists(record()));
  startReadingAhead();
  ASSERT_TRUE(restore());
  const auto movies = load(MediaKind::movie);
  ASSERT_TRUE(movies.value);
  EXPECT_FALSE(movies.value->items().empty());
  EXPECT_GT(panelCount("get_vod_streams"), 0);
}

// The home page kept beside the catalogues: read ahead first, handed to the restored source,
// and with the catalogues held back for it until the page is on screen.
class StoredHomePageTest : public CatalogueReadAheadTest {
 protected:
  StoredHomePage page() const {
    StoredHomePage out;
    out.dayKey = "2026-05-09";
    out.hero = {item("1", MediaKind::movie)};
    out.shelves = {Shelf{"featured", "2026 Filmleri",
                         {item("1", MediaKind::movie), item("7", MediaKind::series),
                          item("9", MediaKind::live)}}};
    return out;
  }
  void plantPage(const StoredHomePage& value) {
    cache().write(value, catalogCacheScope(provider_), std::string(kHomePageCacheKey),
                  provider_.expiresAt, now());
  }
  std::optional<StoredHomePage> storedPage() {
    const auto read = finish(repository_->storedHomePage());
    return read.value ? *read.value : std::nullopt;
  }
  // The films' load, begun; `done` once it has ended.
  QCoro::Task<void> loadFilms(std::optional<testing::Outcome<Catalog>>& done) {
    done = co_await testing::capture(catalog(MediaKind::movie));
  }
};

TEST_F(StoredHomePageTest, ItComesFirstAndTheCataloguesWaitForItToBeShown) {
  for (const bool kept : {true, false}) {
    SCOPED_TRACE(kept ? "a page kept" : "none kept");
    plantEnvelope(catalogOf(MediaKind::movie, 3), now());
    if (kept) plantPage(page());
    startReadingAhead(true);
    ASSERT_TRUE(restore());
    EXPECT_EQ(storedPage(), kept ? std::optional(page()) : std::nullopt);

    std::optional<testing::Outcome<Catalog>> films;
    auto load = loadFilms(films);
    if (kept) {
      // Given time to read, they do not.
      fake::waitUntil([] { return false; }, std::chrono::milliseconds(150));
      EXPECT_FALSE(films) << "the films were read before the page was shown";
      repository_->releaseCatalogueReads();
    }
    ASSERT_TRUE(fake::waitUntil([&] { return films.has_value(); }));
    ASSERT_TRUE(films->value);
    EXPECT_EQ(films->value->items().size(), 3u) << "not the stored films";
    EXPECT_EQ(panelCount("get_vod_streams"), 0);
    std::filesystem::remove(cache().entryPath(catalogCacheScope(provider_), kHomePageCacheKey));
  }
}

TEST_F(StoredHomePageTest, OnlyAPageOfThisSourcesOwnItemsIsReadOrKept) {
  const std::string session = sessionSourceScope(provider_);
  struct Case {
    const char* name;
    std::function<void(StoredHomePage&)> change;
    std::string keptFor;  // the session the page is kept for; empty: planted on disk instead
    bool read;
  };
  const std::vector<Case> cases = {
      {"kept for this session", [](StoredHomePage&) {}, session, true},
      {"kept for another session", [](StoredHomePage&) {}, "other-account:7", false},
      {"kept for the other content policy", [](StoredHomePage&) {}, session + "/paid-content-v1",
       false},
      {"an item of another source",
       [](StoredHomePage& p) { p.shelves[0].items[1].scope = "other-account:7"; }, "", false},
      {"an episode", [](StoredHomePage& p) { p.hero[0].kind = MediaKind::episode; }, "", false},
      {"a picture from anywhere",
       [](StoredHomePage& p) { p.hero[0].artworkURL = "file:///etc/passwd"; }, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoredHomePage value = page();
    c.change(value);
    if (c.keptFor.empty()) {
      plantPage(value);
    } else {
      ASSERT_FALSE(finish(repository_->keepHomePage(value, c.keptFor)).error);
    }
    EXPECT_EQ(storedPage(), c.read ? std::optional(value) : std::nullopt);
    std::filesystem::remove(cache().entryPath(catalogCacheScope(provider_), kHomePageCacheKey));
  }
}

// A read taken later than it was made is held to the cache's time rule at the taking.
TEST(CatalogueReadAheadUse, ATakenReadIsHeldToTheTimeRuleAgain) {
  const Date now = 1'000'000;
  struct Case {
    const char* name;
    Date savedAt, storedExpiry, sessionExpiry;
    std::optional<bool> stale;  // nothing: a miss
  } cases[] = {
      {"fresh", now - 10, now + 3600, now + 3600, false},
      {"staleByNow", now - MetadataCache::kStaleAge - 1, now + 3600, now + 3600, true},
      {"tooOld", now - MetadataCache::kLargestAge, now + 3600, now + 3600, std::nullopt},
      {"envelopeExpired", now - 10, now, now + 3600, std::nullopt},
      {"sessionExpired", now - 10, now + 3600, now, std::nullopt},
      {"savedInTheFuture", now + 1, now + 3600, now + 3600, std::nullopt},
  };
  for (const Case& c : cases) {
    CatalogueReadAhead::Read read{CacheHit<Catalog>{Catalog(MediaKind::movie, {}, {}), c.savedAt,
                                                    false},
                                  c.storedExpiry};
    const auto hit = CatalogueReadAhead::usable(std::move(read), c.sessionExpiry, now);
    EXPECT_EQ(hit.has_value(), c.stale.has_value()) << c.name;
    if (hit && c.stale) {
      EXPECT_EQ(hit->stale, *c.stale) << c.name;
    }
  }
}

// Only a record this code wrote names a source; anything else reads nothing ahead.
TEST(RememberedSourceRecord, OnlyAWellFormedRecordNamesASource) {
  QTemporaryDir folder;
  const fs::path file = fs::path(folder.path().toStdString()) / "last-source";
  const RememberedSource source{"acct:3", "acct:3/general-content-v2"};
  writeRememberedSource(file, source);
  EXPECT_EQ(readRememberedSource(file), source);

  const char* refused[] = {
      "",
      "not json",
      "[]",
      R"({"version":2,"scope":"acct:3","cacheScope":"acct:3/general-content-v2"})",
      R"({"version":1,"cacheScope":"acct:3/general-content-v2"})",
      R"({"version":1,"scope":"acct:3","cacheScope":7})",
      R"({"version":1,"scope":"","cacheScope":"/general-content-v2"})",
      R"({"version":1,"scope":"acct:3","cacheScope":"acct:4/general-content-v2"})",
      R"({"version":1,"scope":"acct:3","cacheScope":"acct:3"})",
  };
  for (const char* text : refused) {
    ASSERT_TRUE(writeFileAtomically(file, text));
    EXPECT_FALSE(readRememberedSource(file)) << text;
  }

  // A link is never followed.
  const fs::path target = fs::path(folder.path().toStdString()) / "elsewhere";
  writeRememberedSource(target, source);
  fs::remove(file);
  fs::create_symlink(target, file);
  EXPECT_FALSE(readRememberedSource(file));

  forgetRememberedSource(target);
  EXPECT_FALSE(fs::exists(target));
}

}  // namespace
}  // namespace velmora
