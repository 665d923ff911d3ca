// The personal library against the fake service: loading with the minute of reuse, favourite
// resolution against the catalogues, malformed replies, the revision rule and the snapshot
// that shows the last library at once after a restart.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/model/account_edit_error.h"
#include "core/repository/library_snapshot.h"
#include "core/storage/metadata_cache.h"
#include "repository/library_fixture.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::capture;
using testing::finish;

using testing::kSnapshotKey;

class PersonalLibraryTest : public testing::LibraryFixture {
 protected:
  void TearDown() override {
    fake::waitUntil([this] {
      return actorValue([](RepositoryActor& a) { return BackgroundRefreshesProbe::idle(a); });
    });
    LibraryFixture::TearDown();
  }

  Catalog movies() const {
    CatalogItem merged = movie("300");
    merged.movieAliases = std::map<std::string, std::string>{{"301", "mkv"}};
    return Catalog(MediaKind::movie, {movie("20"), merged, movie("100")});
  }

  testing::Outcome<PersonalLibrary> library(bool force = false) {
    return finish(repository_->library(force));
  }
  std::size_t references() {
    return actorValue([](RepositoryActor& a) { return LibraryAreaProbe::references(a); });
  }

  // A repository of the next run on the same folders, signed in again.
  void restart() {
    restartRepository();
    fake_.api().clearRequests();
  }

  static std::vector<std::string> ids(const PersonalLibrary& library) {
    std::vector<std::string> out;
    for (const CatalogItem& item : library.favorites) out.push_back(item.id);
    return out;
  }
};

TEST_F(PersonalLibraryTest, WithoutFavouritesNoCatalogueIsLoadedAndAMinuteReusesTheLoad) {
  serveLibrary({}, {ref("episode", "71", "7")});
  const auto first = library();
  ASSERT_TRUE(first.value);
  EXPECT_TRUE(first.value->favorites.empty());
  EXPECT_EQ(first.value->watchedEpisodeKeys, PersonalLibrary::KeySet{"episode:7:71"});
  EXPECT_EQ(fake_.panel().requestsTo("/player_api.php").size(), 0);
  ASSERT_TRUE(snapshot());

  advance(59);
  ASSERT_TRUE(library().value);
  EXPECT_EQ(gets(), 1u);
  // The second call still resolved and wrote the snapshot (its save time is the load's).
  EXPECT_EQ(snapshot()->savedAt, now() - 59);
  advance(1);
  ASSERT_TRUE(library().value);
  EXPECT_EQ(gets(), 2u);
  ASSERT_TRUE(library(true).value);
  EXPECT_EQ(gets(), 3u);
}

TEST_F(PersonalLibraryTest, FavouritesResolveByKindThenIdTextAliasesWinUnknownOnesStay) {
  plant(movies());
  plant(Catalog(MediaKind::series, {seriesItem("5")}));
  serveLibrary({ref("series", "5"), ref("movie", "20"), ref("movie", "100"), ref("movie", "301"),
                ref("movie", "300"), ref("movie", "999"),
                // Skipped entries: not this reply's to hold.
                ref("episode", "1", "5"), ref("movie", "7", "5"), ref("movie", "8", {}, "v0"),
                json{{"source", "other"}, {"sourceVersion", "v1"}, {"kind", "movie"}, {"id", "9"}},
                ref("movie", "012")});
  const auto result = library();
  ASSERT_TRUE(result.value);
  // Films first in id text order ("100" < "20" < "300"/"301", one film), then the series.
  EXPECT_EQ(ids(*result.value), (std::vector<std::string>{"100", "20", "300", "5"}));
  // The film gone from the catalogue is not shown but still held.
  EXPECT_EQ(references(), 6u);
  EXPECT_EQ(fake_.panel().requestsTo("/player_api.php").size(), 0);  // memory served both
}

TEST_F(PersonalLibraryTest, AMalformedReplyIsInvalidAndInstallsNothing) {
  serveLibrary({ref("movie", "20")});
  plant(movies());
  ASSERT_TRUE(library().value);
  std::vector<json> tooMany;
  for (int i = 1; i <= 501; ++i) tooMany.push_back(ref("movie", std::to_string(i)));
  const std::vector<std::pair<const char*, json>> replies = {
      {"501 favourites", {{"favorites", tooMany}, {"watched", json::array()}}},
      {"favourites not a list", {{"favorites", {{"a", 1}}}, {"watched", json::array()}}},
      {"no watched list", {{"favorites", json::array()}}},
  };
  for (const auto& [what, reply] : replies) {
    model_->failNext("GET", libraryPath(),
                     fake::ScriptedReply::json(QByteArray::fromStdString(reply.dump())));
    EXPECT_EQ(library(true).errorAs<VelmoraError>(), VelmoraError(VelmoraError::invalidData))
        << what;
    EXPECT_EQ(references(), 1u) << what;
  }
}

TEST_F(PersonalLibraryTest, AReplyOvertakenByALibraryChangeIsStaleAndWritesNoSnapshot) {
  serveLibrary({ref("movie", "20")});
  plant(movies());
  model_->setReplyDelay("GET", libraryPath(), 300ms);
  auto loading = capture(repository_->library(true));
  ASSERT_TRUE(fake_.api().waitForRequestCount(1));
  // A reset of the library while the request is out (as a viewer switch or a write would).
  auto bump = [this] { LibraryAreaProbe::raiseLibraryRevision(repository_->actor()); };
  onActor(std::move(bump));
  const auto outcome = QCoro::waitFor(std::move(loading));
  EXPECT_EQ(outcome.errorAs<VelmoraError>(), VelmoraError(VelmoraError::staleSource));
  EXPECT_EQ(references(), 0u);
  EXPECT_FALSE(snapshot());
}

TEST_F(PersonalLibraryTest, AViewerSwitchDuringTheLoadIsStale) {
  serveLibrary({ref("movie", "20")});
  model_->setReplyDelay("GET", libraryPath(), 300ms);
  auto loading = capture(repository_->library(true));
  ASSERT_TRUE(fake_.api().waitForRequestCount(1));
  selectViewer(UUID::random());
  EXPECT_EQ(QCoro::waitFor(std::move(loading)).errorAs<VelmoraError>(),
            VelmoraError(VelmoraError::staleSource));
  EXPECT_EQ(references(), 0u);
}

TEST_F(PersonalLibraryTest, AViewersLibraryLivesOnItsOwnPathAndSnapshot) {
  const UUID viewer = UUID::random();
  selectViewer(viewer);
  plant(movies());
  model_->setLibrary(account_, QString::fromStdString(viewer.upperString()),
                     QByteArray::fromStdString(json({ref("movie", "100")}).dump()));
  const auto result = library();
  ASSERT_TRUE(result.value);
  EXPECT_EQ(ids(*result.value), std::vector<std::string>{"100"});
  EXPECT_TRUE(snapshot(viewer));
  EXPECT_FALSE(snapshot());
  EXPECT_EQ(serviceRequests("/me/viewer-profiles/" + QString::fromStdString(viewer.upperString()) +
                            "/library"),
            1u);
  // A deleted profile: the service's 404 on the viewer path.
  model_->failNext(
      "GET", "/me/viewer-profiles/" + QString::fromStdString(viewer.upperString()) + "/library",
      404);
  EXPECT_EQ(library(true).errorAs<AccountEditError>(), AccountEditError(AccountEditError::missing));
}

TEST_F(PersonalLibraryTest, AfterARestartTheSnapshotShowsAtOnceThenReloadsBehind) {
  serveLibrary({ref("movie", "100")}, {ref("episode", "71", "7")});
  plant(movies());
  ASSERT_TRUE(library().value);
  const Date loadedAt = now();
  advance(20);
  restart();

  // The reload behind is held a moment, so what is read below is the snapshot's state.
  model_->setReplyDelay("GET", libraryPath(), 300ms);
  const auto shown = library();
  ASSERT_TRUE(shown.value);
  EXPECT_EQ(ids(*shown.value), std::vector<std::string>{"100"});
  EXPECT_EQ(shown.value->watchedEpisodeKeys, PersonalLibrary::KeySet{"episode:7:71"});
  EXPECT_EQ(actorValue([](RepositoryActor& a) { return LibraryAreaProbe::savedAt(a); }), loadedAt);
  // The background reload asks the service once, then the state counts from that load.
  ASSERT_TRUE(fake::waitUntil([this] {
    return actorValue([](RepositoryActor& a) { return BackgroundRefreshesProbe::idle(a); });
  }));
  EXPECT_EQ(gets(), 1u);
}

TEST_F(PersonalLibraryTest, ASnapshotWithinTheMinuteOfItsSaveSendsNoRequestAtAll) {
  serveLibrary({ref("movie", "100")});
  plant(movies());
  ASSERT_TRUE(library().value);
  restart();
  // Refreshes held off (as a playback does): the snapshot alone answers.
  auto pause = [this] { repository_->actor().backgroundRefreshes().pauseUntil(now() + 60); };
  onActor(std::move(pause));
  ASSERT_TRUE(library().value);
  ASSERT_TRUE(library().value);  // within 60 s of the snapshot's save time: no GET either
  EXPECT_EQ(gets(), 0u);
}

TEST_F(PersonalLibraryTest, AnInconsistentSnapshotIsIgnoredAsAWhole) {
  const CatalogItem film = movie("100");
  CatalogItem live("9", MediaKind::live, "Kanal", "1", "", "", "ts", scope(), "", 0, 0, "", "", 0);
  CatalogItem foreign = film;
  foreign.scope = account_.toStdString() + ":v0";
  const PersonalReference good{MediaKind::movie, "100", "", "v1"};
  struct Case {
    const char* what;
    LibrarySnapshot snapshot;
  };
  LibrarySnapshot tooMany;
  for (int i = 1; i <= 501; ++i) {
    tooMany.references.insert({MediaKind::movie, std::to_string(i), "", "v1"});
  }
  const std::vector<Case> cases = {
      {"501 references", tooMany},
      {"an episode reference", {{{MediaKind::episode, "1", "7", "v1"}}, {}, {}}},
      {"another source version", {{{MediaKind::movie, "1", "", "v0"}}, {}, {}}},
      {"id zero", {{{MediaKind::movie, "0", "", "v1"}}, {}, {}}},
      {"id not digits", {{{MediaKind::movie, "1a", "", "v1"}}, {}, {}}},
      {"a series id on a film", {{{MediaKind::movie, "1", "7", "v1"}}, {}, {}}},
      {"an item of another scope", {{good}, {}, {foreign}}},
      {"an episode among the items", {{good}, {}, {episode("1", "7")}}},
      {"an excluded live channel", {{good}, {}, {live}}},
  };
  changeGrant([](fake::ProviderGrant& g) {
    g.liveRevision = testing::kRevisionA;
    g.excludedLiveIDs = {"9"};
  });
  serveLibrary({});
  for (const Case& c : cases) {
    restart();
    cache().write(c.snapshot, snapshotScope(), kSnapshotKey, now() + 3600, now());
    const auto shown = library();
    ASSERT_TRUE(shown.value) << c.what;
    EXPECT_TRUE(shown.value->favorites.empty()) << c.what;
    EXPECT_EQ(gets(), 1u) << c.what;  // loaded from the service instead
  }
}

TEST_F(PersonalLibraryTest, TheSnapshotScopeCarriesTheContentPolicy) {
  serveLibrary({ref("movie", "100")});
  plant(movies());
  ASSERT_TRUE(library().value);
  ASSERT_TRUE(snapshot());
  // A grant that adds adult content is another source state and another entry.
  changeGrant([](fake::ProviderGrant& g) { g.moviePolicy = "paid-package"; });
  restart();
  ASSERT_TRUE(library().value);
  EXPECT_EQ(gets(), 1u);  // the general entry was not read
  EXPECT_TRUE(cache().read<LibrarySnapshot>(scope() + "/paid-content-v1", kSnapshotKey,
                                            now() + 3600, now()));
}

}  // namespace
}  // namespace velmora
