// Favourite writes and watched marks against the fake service: the reference each write names,
// the write id that ties a confirmation or a take-back to its mark, and what a progress save
// turns into a mark.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "repository/library_fixture.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::capture;
using testing::finish;

// Each test starts with series 50 planted with 3 + 2 episodes, which `episodeAt` addresses as 0 to
// 4. Marks are checked on three sides: the actor's state, the stored snapshot and the requests the
// fake service received.
class LibraryWritesTest : public testing::LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    detail_ = plantSeries("50", {3, 2});
  }
  // Lets the background refreshes come to rest first, so none is still running on what the base
  // fixture takes down.
  void TearDown() override {
    fake::waitUntil([this] {
      return actorValue([](RepositoryActor& a) { return BackgroundRefreshesProbe::idle(a); });
    });
    LibraryFixture::TearDown();
  }

  // The three values are read in one visit to the actor, so they describe the same moment.
  struct Marks {
    bool watched = false;
    bool pending = false;
    std::uint64_t revision = 0;
  };
  Marks marks(const std::string& key) {
    return actorValue([key](RepositoryActor& a) {
      return Marks{LibraryAreaProbe::watched(a, key), LibraryAreaProbe::markPending(a, key),
                   LibraryAreaProbe::libraryRevision(a)};
    });
  }
  // The library loaded a moment ago, so the operations below send no GET of their own.
  void loadLibrary() { ASSERT_TRUE(finish(repository_->library(false)).value); }
  // A refused or failed write also ends without an error here, so this proves nothing about the
  // mark itself; use `marks` for that.
  void mark(const CatalogItem& item) { ASSERT_FALSE(finish(repository_->markWatched(item)).error); }
  // Counts every PUT since the test began, so tests that mark repeatedly compare against a running
  // total.
  std::size_t watchedWrites() const { return bodiesTo(libraryPath("/watched"), "PUT").size(); }
  testing::Outcome<PersonalLibrary> favorite(const CatalogItem& item, bool on) {
    return finish(repository_->setFavorite(item, on));
  }

  CatalogItem episodeAt(std::size_t index) const { return detail_.episodes().at(index); }

  SeriesDetail detail_;
};

TEST_F(LibraryWritesTest, AConfirmedMarkStaysAndIsInTheSnapshot) {
  loadLibrary();
  const CatalogItem item = episodeAt(1);
  const std::string key = item.key();
  const std::uint64_t before = marks(key).revision;
  mark(item);
  const Marks after = marks(key);
  EXPECT_TRUE(after.watched);
  EXPECT_FALSE(after.pending);
  EXPECT_EQ(after.revision, before + 2);  // the mark and its confirmation
  const auto bodies = bodiesTo(libraryPath("/watched"), "PUT");
  ASSERT_EQ(bodies.size(), 1u);
  // Compares the whole body, so an extra field fails as well as a missing one. An episode's
  // reference names its series too.
  EXPECT_EQ(bodies[0], (json{{"ref",
                              {{"source", "personal"},
                               {"sourceVersion", "v1"},
                               {"kind", "episode"},
                               {"id", item.id},
                               {"extension", "mkv"},
                               {"seriesId", "50"}}}}));
  // A confirmed mark is saved, unlike a pending one.
  EXPECT_TRUE(snapshot()->value.watched.contains(key));
  // Marked already: nothing is sent again.
  mark(item);
  EXPECT_EQ(watchedWrites(), 1u);
}

TEST_F(LibraryWritesTest, ARefusedOrFailedMarkIsTakenBack) {
  loadLibrary();
  // Nothing but a JSON `true` confirms a write: the number 1 and a missing `ok` count as refusals,
  // just like `false`.
  const std::vector<std::pair<const char*, fake::ScriptedReply>> replies = {
      {"ok false", fake::ScriptedReply::json(R"({"ok":false})")},
      {"ok as a number", fake::ScriptedReply::json(R"({"ok":1})")},
      {"no ok", fake::ScriptedReply::json("{}")},
      {"a failed request", fake::ScriptedReply::json(R"({"error":"x"})", 503)},
  };
  const CatalogItem item = episodeAt(0);
  for (const auto& [what, reply] : replies) {
    model_->failNext("PUT", libraryPath("/watched"), reply);
    // Read anew in every round, because each mark and take-back has moved the revision by two.
    const std::uint64_t before = marks(item.key()).revision;
    mark(item);
    const Marks after = marks(item.key());
    EXPECT_FALSE(after.watched) << what;
    EXPECT_FALSE(after.pending) << what;
    EXPECT_EQ(after.revision, before + 2) << what;  // the mark and the take-back
    EXPECT_FALSE(snapshot()->value.watched.contains(item.key())) << what;
  }
  // The same episode is sent in all four rounds, which works only because each take-back clears
  // the mark; a leftover mark would have suppressed the next PUT.
  EXPECT_EQ(watchedWrites(), 4u);
}

TEST_F(LibraryWritesTest, OnlyEpisodesTheSeriesStillListsAreMarked) {
  loadLibrary();
  // A film and a series as such cannot be marked; these calls end quietly, without a request or an
  // error.
  mark(movie("20"));
  mark(seriesItem("50"));
  mark(episode("999", "50"));  // gone from the series
  EXPECT_EQ(watchedWrites(), 0u);
  // A library that cannot be loaded: nothing is sent, nothing changes.
  advance(61);
  // After the clock has moved by 61 the library loaded above no longer suffices, so marking has to
  // load it again and meets this failure.
  model_->failNext("GET", libraryPath(), 503);
  mark(episodeAt(0));
  EXPECT_EQ(watchedWrites(), 0u);
  EXPECT_FALSE(marks(episodeAt(0).key()).watched);
}

TEST_F(LibraryWritesTest, ASecondMarkWhileTheFirstIsOutSendsNothingAndPendingMarksSurviveALoad) {
  loadLibrary();
  const CatalogItem item = episodeAt(2);
  // Holds the answer back so that the second mark and the load both happen while the first mark is
  // pending.
  model_->setReplyDelay("PUT", libraryPath("/watched"), 300ms);
  // `capture` starts the write without waiting for it; the result is collected further down.
  auto first = capture(repository_->markWatched(item));
  // The mark is out once its PUT has arrived (the library load before it counts too).
  ASSERT_TRUE(fake::waitUntil([this] { return watchedWrites() == 1; }));
  mark(item);
  // A load that does not list the pending mark yet keeps it.
  serveLibrary({});
  // `true` forces a load although the library was loaded just now. The reply lists nothing as
  // watched, so the key can only come from the pending mark.
  const auto loaded = finish(repository_->library(true));
  ASSERT_TRUE(loaded.value);
  EXPECT_TRUE(loaded.value->watchedEpisodeKeys.contains(item.key()));
  EXPECT_FALSE(snapshot()->value.watched.contains(item.key()));  // pending marks stay unsaved
  QCoro::waitFor(std::move(first));
  EXPECT_EQ(watchedWrites(), 1u);
  // The load moved the revision, but the write id still matches: the mark is confirmed.
  EXPECT_TRUE(marks(item.key()).watched);
  EXPECT_FALSE(marks(item.key()).pending);
}

TEST_F(LibraryWritesTest, AViewerSwitchDuringTheWriteLeavesTheNewViewerAlone) {
  loadLibrary();
  const CatalogItem item = episodeAt(3);
  // The refusal has to arrive after the viewer switch, so it is delayed. The lambda is called on
  // the spot because the delay must be set on the reply before it is handed over.
  model_->failNext("PUT", libraryPath("/watched"), [] {
    fake::ScriptedReply reply = fake::ScriptedReply::json(R"({"ok":false})");
    reply.delay = 300ms;
    return reply;
  }());
  auto marking = capture(repository_->markWatched(item));
  // The mark is out once its PUT has arrived (the library load before it counts too).
  ASSERT_TRUE(fake::waitUntil([this] { return watchedWrites() == 1; }));
  const UUID viewer = UUID::random();
  selectViewer(viewer);
  // Same episode key, different write: a take-back that looked at the key alone would remove this
  // mark when the old viewer's refusal arrives.
  auto plantMark = [this, key = item.key()] {
    // The new viewer's own pending mark of the same episode.
    LibraryAreaProbe::plantPendingMark(repository_->actor(), key);
  };
  onActor(std::move(plantMark));
  QCoro::waitFor(std::move(marking));
  // Still marked and still pending means the late refusal neither removed nor settled the new
  // viewer's mark.
  EXPECT_TRUE(marks(item.key()).watched);
  EXPECT_TRUE(marks(item.key()).pending);
  EXPECT_FALSE(snapshot(viewer));
}

TEST_F(LibraryWritesTest, SavesNearTheEndOfAnEpisodeMarkItWatched) {
  // For 1800 s, 5 % is 90 s, so marking starts at 1710. For 7200 s, 5 % would be 360 s, but the
  // cap of 120 s moves the start to 7080, and 6900 is too early. For 200 s it is 10 s, so 186
  // falls short of 190.
  struct Case {
    double seconds, duration;
    bool marked;
  };
  // From duration − min(5 %, 120 s) on.
  const std::vector<Case> cases = {{1709, 1800, false},
                                   {1710, 1800, true},
                                   {6900, 7200, false},
                                   {7080, 7200, true},
                                   {186, 200, false}};
  plantSeries("60", {5});
  std::int64_t number = 0;
  for (const Case& c : cases) {
    ++number;
    // Each case gets an episode of its own, 6011 to 6015, so a mark from one case cannot show up
    // in the next.
    const CatalogItem item = episode("601" + std::to_string(number), "60", 1, number);
    ASSERT_FALSE(finish(repository_->saveProgress(item, c.seconds, c.duration)).error);
    EXPECT_EQ(marks(item.key()).watched, c.marked) << c.seconds << " of " << c.duration;
  }
  // One write for each of the two cases expected to mark; the other saves send none.
  EXPECT_EQ(watchedWrites(), 2u);
}

TEST_F(LibraryWritesTest, FavouritingAnEpisodeFavouritesItsSeriesOnce) {
  const auto added = favorite(episodeAt(0), true);
  ASSERT_TRUE(added.value);
  ASSERT_EQ(added.value->favorites.size(), 1u);
  EXPECT_EQ(added.value->favorites[0].key(), "series::50");
  const auto puts = bodiesTo(libraryPath("/favorites"), "PUT");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0]["ref"]["kind"], "series");
  EXPECT_EQ(puts[0]["ref"]["id"], "50");
  // The reference names the series itself, so the field that ties an episode to its series must be
  // absent.
  EXPECT_FALSE(puts[0]["ref"].contains("seriesId"));
  // Another episode of the same series: the series is a favourite already, so the call succeeds
  // without a second PUT.
  EXPECT_TRUE(favorite(episodeAt(4), true).value);
  EXPECT_EQ(bodiesTo(libraryPath("/favorites"), "PUT").size(), 1u);
  // The fake holds the reference: another device sees it.
  EXPECT_EQ(json::parse(model_->favorites(account_).toStdString()).size(), 1u);
}

TEST_F(LibraryWritesTest, RemovingAFilmDeletesEveryReferenceByTheIdItWasStoredUnder) {
  // One film known under two ids: 300 is its own, in mp4, and 301 is an alias in mkv.
  CatalogItem merged = movie("300");
  merged.movieAliases = std::map<std::string, std::string>{{"301", "mkv"}};
  plant(Catalog(MediaKind::movie, {merged}));
  serveLibrary({ref("movie", "301"), ref("movie", "300")});
  const auto before = finish(repository_->library(false));
  ASSERT_TRUE(before.value);
  EXPECT_EQ(before.value->favorites.size(), 1u);  // two references, one film

  const auto removed = favorite(merged, false);
  ASSERT_TRUE(removed.value);
  EXPECT_TRUE(removed.value->favorites.empty());
  auto deletions = bodiesTo(libraryPath("/favorites"), "DELETE");
  ASSERT_EQ(deletions.size(), 2u);
  // The order in which the two deletions arrive is not part of the contract, so they are sorted by
  // id before the checks.
  std::sort(deletions.begin(), deletions.end(),
            [](const json& a, const json& b) { return a["ref"]["id"] < b["ref"]["id"]; });
  EXPECT_EQ(deletions[0]["ref"]["id"], "300");
  EXPECT_EQ(deletions[0]["ref"]["extension"], "mp4");
  EXPECT_EQ(deletions[1]["ref"]["id"], "301");  // the alias, with the alias's container
  EXPECT_EQ(deletions[1]["ref"]["extension"], "mkv");
  // Deleting under the shown id alone would have left reference 301 behind, and the film would
  // return with the next load.
  EXPECT_EQ(json::parse(model_->favorites(account_).toStdString()).size(), 0u);
}

TEST_F(LibraryWritesTest, ALiveFavouriteOfADuplicateIsTheCanonicalChannelAndDeletedAsListed) {
  const auto live = [this](std::string id, std::string extension) {
    return CatalogItem(std::move(id), MediaKind::live, "Kanal", "1", "Ulusal", "",
                       std::move(extension), scope(), "", 0, 0, "", "", 0);
  };
  // Channel 2 is projected onto channel 1, so the line-up shows only 1. The originals keep both,
  // with their own containers.
  const CatalogItem canonical = live("1", "ts");
  const CatalogItem duplicate = live("2", "m3u8");
  plantLineup(Catalog(MediaKind::live, {canonical, duplicate}),
              LiveProjection(Catalog(MediaKind::live, {canonical}), {{"1", "1"}, {"2", "1"}},
                             LiveProjection::Originals(Catalog(MediaKind::live, {canonical, duplicate}))));
  serveLibrary({ref("live", "2")});
  const auto shown = finish(repository_->library(false));
  ASSERT_TRUE(shown.value);
  ASSERT_EQ(shown.value->favorites.size(), 1u);
  EXPECT_EQ(shown.value->favorites[0].id, "1");

  // The caller removes the channel it sees, 1, while the service holds 2. The deletion must name 2
  // with m3u8, or it would match nothing there.
  ASSERT_TRUE(favorite(canonical, false).value);
  const auto deletions = bodiesTo(libraryPath("/favorites"), "DELETE");
  ASSERT_EQ(deletions.size(), 1u);
  EXPECT_EQ(deletions[0]["ref"]["id"], "2");
  EXPECT_EQ(deletions[0]["ref"]["extension"], "m3u8");
}

TEST_F(LibraryWritesTest, AWriteWithoutConfirmationIsInvalidAndChangesNoReference) {
  plant(Catalog(MediaKind::movie, {movie("20")}));
  // The text "true" is not the boolean, so the write counts as unconfirmed.
  model_->failNext("PUT", libraryPath("/favorites"), fake::ScriptedReply::json(R"({"ok":"true"})"));
  EXPECT_EQ(favorite(movie("20"), true).errorAs<VelmoraError>(),
            VelmoraError(VelmoraError::invalidData));
  EXPECT_EQ(actorValue([](RepositoryActor& a) { return LibraryAreaProbe::references(a); }), 0u);
  // An item of another source is refused before anything is sent.
  CatalogItem foreign = movie("20");
  // The scope joins account and source version, so v0 marks the film as belonging to another
  // version of the source.
  foreign.scope = account_.toStdString() + ":v0";
  EXPECT_EQ(favorite(foreign, true).errorAs<VelmoraError>(),
            VelmoraError(VelmoraError::invalidData));
  // This one PUT is the unconfirmed write from above; the foreign item added none.
  EXPECT_EQ(bodiesTo(libraryPath("/favorites"), "PUT").size(), 1u);
}

}  // namespace
}  // namespace velmora
