// The playback request against the fake service: the way the session is obtained, the item and
// episode it chooses, the stream address, the resume point, and the minute without background
// work that every request starts, even one that fails.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/async/sleep.h"
#include "core/replies/stream_urls.h"
#include "repository/library_fixture.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::capture;
using testing::finish;

// The tests plant catalogues, series or positions first and then ask for playback. play() returns
// when the request has finished; a test that must act while it is still running uses capture and
// QCoro::waitFor instead.
class PlaybackRequestTest : public testing::LibraryFixture {
 protected:
  testing::Outcome<PlaybackRequest> play(const CatalogItem& item) {
    return finish(repository_->playback(item));
  }
  struct Pause {
    bool backgroundEmpty;
    Date pausedUntil;
  };
  Pause pause() {
    // Both values are read in one call on the actor, so they describe the same moment.
    return actorValue([](RepositoryActor& a) {
      return Pause{BackgroundRefreshesProbe::idle(a), BackgroundRefreshesProbe::pausedUntil(a)};
    });
  }
  // A background refresh that the request must cancel.
  void plantBackgroundFlight() {
    auto call = [this] {
      BackgroundFlight flight;
      // Sleeps on the pairing clock, which nothing moves: only a cancellation ends it.
      flight.task = SharedTask<void>::start([clock = parts_.pairingClock](std::stop_token stop) {
        // The stop token has to reach the sleep, since that is the one way this task ends. A
        // request that failed to cancel it would leave the flight in place and backgroundEmpty
        // false.
        return sleepFor(*clock, 3600, std::move(stop));
      });
      BackgroundRefreshesProbe::plant(repository_->actor(), "library", std::move(flight));
    };
    onActor(std::move(call));
  }
  // Goes through the real saveProgress, so it sends a request to the progress path that later
  // counts include. An ASSERT in a helper leaves the helper only; the test itself goes on after a
  // failure.
  void save(const CatalogItem& item, double seconds, double duration) {
    ASSERT_FALSE(finish(repository_->saveProgress(item, seconds, duration)).error);
  }
  // Puts the keys straight into the actor's library state for the current scope and time, without
  // a reply from the service. The items are copied into the closure because the closure is moved
  // on to the actor.
  void markWatchedInState(const std::vector<CatalogItem>& items) {
    auto call = [this, items] {
      std::vector<std::string> keys;
      for (const CatalogItem& item : items) keys.push_back(item.key());
      LibraryAreaProbe::plantWatched(repository_->actor(), keys, scope(), now());
    };
    onActor(std::move(call));
  }
  static std::vector<std::string> ids(const std::vector<CatalogItem>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item.id);
    return out;
  }
};

TEST_F(PlaybackRequestTest, AFilmPlaysOnThePanelWithItsResumePointAndPausesBackgroundWork) {
  plant(Catalog(MediaKind::movie, {movie("20")}));
  save(movie("20"), 600, 6000);
  plantBackgroundFlight();
  // Counted beforehand so that the check below measures this request alone, whatever the setup has
  // already asked for.
  const std::size_t grants = serviceRequests("/me/provider-session");
  const auto request = play(movie("20"));
  ASSERT_TRUE(request.value);
  EXPECT_EQ(request.value->item.id, "20");
  EXPECT_EQ(request.value->resumeSeconds, 600);
  EXPECT_TRUE(request.value->episodes.empty());
  EXPECT_FALSE(request.value->nextEpisode);
  EXPECT_FALSE(request.value->analyticsContext);
  EXPECT_EQ(request.value->scope, scope());
  EXPECT_EQ(request.value->expiresAt,
            actorValue([](RepositoryActor& a) { return a.currentProvider()->expiresAt; }));
  // Credentials are percent-encoded as path segments, so the space in the user name becomes %20.
  // The file name is the item's id with its container extension.
  EXPECT_EQ(request.value->url, panelOrigin_ + "/movie/user%20one/" +
                                    *percentEncodedCredential(testing::kPanelPassword) + "/20.mp4");
  // A fresh grant was asked for, the service's positions were read, the pause holds.
  EXPECT_EQ(serviceRequests("/me/provider-session"), grants + 1);
  EXPECT_EQ(serviceRequests(libraryPath("/progress")), 2u);  // the save's PUT and one GET
  const Pause after = pause();
  EXPECT_TRUE(after.backgroundEmpty);
  // The test clock stands still between the request and this check, so the end of the pause can be
  // compared exactly.
  EXPECT_EQ(after.pausedUntil, now() + 60);
}

// The account is expired in the actor only, so the service still answers with a usable one. One
// extra "/me" request shows that playback refreshed the account instead of failing on the old
// copy.
TEST_F(PlaybackRequestTest, AnExpiredCachedAccountGoesThroughTheAccountRefresh) {
  plant(Catalog(MediaKind::movie, {movie("20")}));
  auto expire = [this] { SessionAreaProbe::expireAccount(repository_->actor(), now()); };
  onActor(std::move(expire));
  const std::size_t accounts = serviceRequests("/me");
  ASSERT_TRUE(play(movie("20")).value);
  EXPECT_EQ(serviceRequests("/me"), accounts + 1);
}

// Playback is forbidden in the actor and on the service as well. With the actor alone changed, a
// refresh of the account could bring the right to play back and the request would succeed.
TEST_F(PlaybackRequestTest, AnAccountThatMayNotPlayFailsButTheBackgroundStaysPaused) {
  auto cannotPlay = [this] { SessionAreaProbe::forbidPlayback(repository_->actor()); };
  onActor(std::move(cannotPlay));
  model_->setAccountStatus(account_, [] {
    fake::AccountStatus status;
    status.hasActiveSubscription = false;
    return status;
  }());
  plantBackgroundFlight();
  EXPECT_EQ(play(movie("20")).errorAs<VelmoraError>(), VelmoraError(VelmoraError::accessExpired));
  // The refused request must still have cancelled the planted flight and set the pause, so both
  // have to happen on the path that ends in accessExpired.
  const Pause after = pause();
  EXPECT_TRUE(after.backgroundEmpty);
  EXPECT_EQ(after.pausedUntil, now() + 60);
}

// Channels "1" and "2" form one group with "1" as its canonical channel. Asking for "2" must
// change both the returned item and the id in the address.
TEST_F(PlaybackRequestTest, ALiveDuplicatePlaysItsCanonicalChannelWithoutPositions) {
  const auto live = [this](std::string id) {
    return CatalogItem(std::move(id), MediaKind::live, "Kanal", "1", "Ulusal", "", "ts", scope(),
                       "", 0, 0, "", "", 0);
  };
  plantLineup(Catalog(MediaKind::live, {live("1"), live("2")}),
              LiveProjection(Catalog(MediaKind::live, {live("1")}), {{"1", "1"}, {"2", "1"}},
                             LiveProjection::Originals(Catalog(MediaKind::live, {live("1"), live("2")}))));
  const auto request = play(live("2"));
  ASSERT_TRUE(request.value);
  EXPECT_EQ(request.value->item.id, "1");
  EXPECT_TRUE(request.value->url.ends_with(
      "/live/user%20one/" + *percentEncodedCredential(testing::kPanelPassword) + "/1.ts"));
  EXPECT_EQ(request.value->resumeSeconds, 0);
  EXPECT_TRUE(request.value->episodes.empty());
  EXPECT_FALSE(request.value->nextEpisode);
  // Live channels have no resume point, so the positions must not even be requested.
  EXPECT_EQ(serviceRequests(libraryPath("/progress")), 0u);
}

// Two ways of choosing are tested in turn: a saved position decides for series "50", and the
// watched marks decide for series "51", which has no positions.
TEST_F(PlaybackRequestTest, ASeriesResumesItsLatestEpisodeOrTheFirstUnwatched) {
  const SeriesDetail detail = plantSeries("50", {4, 2});
  const std::vector<CatalogItem> episodes = detail.episodes();
  save(episodes[1], 100, 1800);
  // Gives the two saves different times. Without it they would share one, and nothing would make
  // the second the latest.
  advance(10);
  save(episodes[2], 300, 1800);  // season 1, episode 3: the newest
  auto request = play(seriesItem("50"));
  ASSERT_TRUE(request.value);
  EXPECT_EQ(request.value->item.key(), episodes[2].key());
  // Series "50" has four episodes in season 1 and two in season 2, in one flat list. Index 2 is
  // episode 3, so index 3, episode 4, comes next.
  EXPECT_EQ(request.value->nextEpisode->key(), episodes[3].key());
  EXPECT_EQ(request.value->resumeSeconds, 300);
  EXPECT_EQ(ids(request.value->episodes), ids(episodes));
  EXPECT_TRUE(request.value->url.find("/series/") != std::string::npos);

  const SeriesDetail fresh = plantSeries("51", {3});
  const std::vector<CatalogItem> unplayed = fresh.episodes();
  // Episodes 1 and 2 are watched, so the third is the first one left.
  markWatchedInState({unplayed[0], unplayed[1]});
  request = play(seriesItem("51"));
  ASSERT_TRUE(request.value);
  EXPECT_EQ(request.value->item.id, unplayed[2].id);
  EXPECT_FALSE(request.value->nextEpisode);  // the last episode of the last season
  // With all three watched there is no unwatched episode to pick, and the choice returns to the
  // first.
  markWatchedInState(unplayed);
  request = play(seriesItem("51"));
  ASSERT_TRUE(request.value);
  EXPECT_EQ(request.value->item.id, unplayed[0].id);
}

// With two seasons of two episodes, index 1 ends season 1 and index 2 opens season 2, so the next
// episode comes from the flat list, not from the season.
TEST_F(PlaybackRequestTest, AnEpisodeRequestTakesTheSeriesListAndItsNextEpisode) {
  const std::vector<CatalogItem> episodes = plantSeries("50", {2, 2}).episodes();
  const auto request = play(episodes[1]);
  ASSERT_TRUE(request.value);
  EXPECT_EQ(request.value->item.id, episodes[1].id);
  EXPECT_EQ(request.value->nextEpisode->id, episodes[2].id);  // across the season boundary
  EXPECT_EQ(request.value->episodes.size(), 4u);
  // An episode the series does not list is refused, even though the request names its series.
  EXPECT_EQ(play(episode("999", "50")).errorAs<VelmoraError>(),
            VelmoraError(VelmoraError::invalidData));
}

TEST_F(PlaybackRequestTest, ASeriesWithoutEpisodesLoadsTheLibraryThenFails) {
  plantSeries("52", {});
  EXPECT_EQ(play(seriesItem("52")).errorAs<VelmoraError>(),
            VelmoraError(VelmoraError::invalidData));
  // The single library GET shows that the load comes before the empty episode list is turned into
  // an error.
  EXPECT_EQ(gets(), 1u);
}

// The item's scope names the same account with source version "v0", so its id may mean something
// else in the current source. The check has to come before the positions are read, hence zero
// progress requests.
TEST_F(PlaybackRequestTest, AnItemOfAnotherSourceFailsBeforeAnythingLoads) {
  CatalogItem foreign = movie("20");
  foreign.scope = account_.toStdString() + ":v0";
  EXPECT_EQ(play(foreign).errorAs<VelmoraError>(), VelmoraError(VelmoraError::invalidData));
  EXPECT_EQ(serviceRequests(libraryPath("/progress")), 0u);
}

TEST_F(PlaybackRequestTest, AViewerSwitchDuringTheCallIsStale) {
  plantSeries("50", {2});
  // Holds the position reply back, which gives the viewer switch time to land while the request is
  // still waiting.
  model_->setReplyDelay("GET", libraryPath("/progress"), 300ms);
  auto playing = capture(repository_->playback(seriesItem("50")));
  // Without this wait the switch could happen before the request had started, and it would then
  // simply run for the new viewer.
  ASSERT_TRUE(fake_.api().waitForRequestCount(2));  // the grant, then the position read
  selectViewer(UUID::random());
  EXPECT_EQ(QCoro::waitFor(std::move(playing)).errorAs<VelmoraError>(),
            VelmoraError(VelmoraError::staleSource));
}

}  // namespace
}  // namespace velmora
