// Play, close and recovery: the last call wins, whatever order the replies arrive in.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app_state/operations_fixture.h"

namespace velmora {
namespace {

using testing::makeEpisode;
using testing::makeKindItem;
using testing::makeSession;

// The failure tests compare these texts with the store's error() and notice() in full, so changing
// a single letter of the wording in the app fails a test here.
const std::string kNetworkFailure = "Bağlantı kurulamadı. Lütfen tekrar dene.";
const std::string kAccessExpired = "Aktif izleme erişimin bulunmuyor.";
constexpr Date kExpiry = 900'000'000;  // later than the fixture's wall clock

// The answer names the item that was asked for, so a test can tell whose reply was published. It
// carries two episodes (the item and e2) and a resume point of 42, which tests below look for
// after publication. The default scope is the one recovery accepts; RecoveryOutcomes passes
// "acc-1:v9" to get a refusal.
PlaybackRequest requestFor(const CatalogItem& item, std::string scope = "acc-1:v1") {
  const CatalogItem next = makeEpisode("e2", "s1");
  return PlaybackRequest(item, "https://panel/" + item.id, kExpiry, 42, next, std::move(scope),
                         {item, next});
}

class PlaybackOperationsTest : public testing::OperationsFixture {
 protected:
  void SetUp() override {
    OperationsFixture::SetUp();
    // The default answer succeeds for whatever item is asked. Tests that replace it inside a loop
    // put it back or set it again on each pass.
    repository_->onPlayback = [](const CatalogItem& item) { return requestFor(item); };
    signIn();
    // Movies is the starting route, so a test can tell a failure that moves the user (to the
    // account page) from one that leaves the route alone.
    store_->select(AppRoute::movies);
  }
};

TEST_F(PlaybackOperationsTest, PlayingAThenBPublishesOnlyBEvenWhenAAnswersLast) {
  // Held replies keep both requests open at once, and the test then chooses the order in which
  // they are answered.
  repository_->holds.hold("playback");
  const CatalogItem a = makeKindItem("a", MediaKind::movie);
  const CatalogItem b = makeKindItem("b", MediaKind::movie);
  store_->play(a);
  store_->play(b);
  ASSERT_EQ(repository_->holds.waiting("playback"), 2u);
  // The measurement of a ends as soon as b is played, before either reply has come.
  ASSERT_EQ(analytics_->finished.size(), 1u);
  EXPECT_EQ(analytics_->finished[0].itemID, "a");
  EXPECT_EQ(analytics_->finished[0].reason, "replaced");

  ASSERT_TRUE(repository_->holds.release("playback", "b"));
  settle();
  ASSERT_TRUE(store_->playback());
  EXPECT_EQ(store_->playback()->item.id, "b");
  EXPECT_FALSE(store_->preparingPlayback());
  // The revision is read before the late reply, so the check after it also catches a change that
  // leaves b's id in place.
  const UUID revision = store_->playbackRevision();
  ASSERT_TRUE(repository_->holds.release("playback", "a"));
  settle();
  EXPECT_EQ(store_->playback()->item.id, "b");
  EXPECT_EQ(store_->playbackRevision(), revision);
  EXPECT_EQ(analytics_->finished.size(), 1u);  // b's context went with its request
}

TEST_F(PlaybackOperationsTest, APublishedRequestCarriesTheStoresContextAndNoEpisodes) {
  const CatalogItem episode = makeEpisode("e1", "s1");
  // Details and search are opened first so that the checks below show play closing them.
  store_->inspect(makeKindItem("m1", MediaKind::movie));
  store_->setShowSearch(true);
  store_->play(episode);
  settle();
  ASSERT_TRUE(store_->playback());
  // requestFor gave the request two episodes. The store takes them out of the published request
  // and keeps them as activeEpisodes, hence none here and 2 on the next line.
  EXPECT_TRUE(store_->playback()->episodes.empty());
  EXPECT_EQ(store_->activeEpisodes().size(), 2u);
  // The analytics context moves: it waits in pendingAnalytics while the request is prepared and
  // leaves there once the request is published with it.
  EXPECT_TRUE(store_->playback()->analyticsContext);
  EXPECT_FALSE(store_->pendingAnalytics());
  EXPECT_EQ(store_->playback()->resumeSeconds, 42);
  EXPECT_FALSE(store_->filmDetails());
  EXPECT_FALSE(store_->showSearch());
  EXPECT_EQ(analytics_->count("select_content"), 1u);
}

TEST_F(PlaybackOperationsTest, AClosedPreparationNeverOpensAndWritesNothing) {
  // The second pass answers with a lapsed access, which for an open preparation would move the
  // route to the account page and set a notice. After a close it must do neither.
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "fails" : "succeeds");
    if (fails) {
      repository_->onPlayback = [](const CatalogItem&) -> PlaybackRequest {
        throw VelmoraError(VelmoraError::accessExpired);
      };
    }
    repository_->holds.hold("playback");
    store_->play(makeKindItem("a", MediaKind::movie));
    // The close comes while the reply is still held, and preparing must end at once without
    // waiting for that reply.
    store_->closePlayback();
    EXPECT_FALSE(store_->preparingPlayback());
    repository_->holds.releaseAll();
    settle();
    EXPECT_FALSE(store_->playback());
    EXPECT_FALSE(store_->error());
    EXPECT_FALSE(store_->notice());
    EXPECT_EQ(store_->route(), AppRoute::movies);
    // The list is not cleared between the passes, so the last entry is the one this pass added.
    EXPECT_EQ(analytics_->finished.back().reason, "closed");
  }
}

TEST_F(PlaybackOperationsTest, FailuresOfAPreparation) {
  // An error and a notice are separate texts, and a row expects at most one of them. An empty
  // reason means the measurement did not fail and ends as "closed".
  struct Row {
    const char* name;
    std::function<void()> fail;
    AppRoute route;
    std::optional<std::string> error;
    std::optional<std::string> notice;
    std::optional<std::string> reason;  // of the failed measurement
  };
  // Only the lapsed access changes the route, and it speaks through the notice. The authentication
  // and network failures stay on movies and set an error. A cancellation is no failure, so it
  // leaves no text at all.
  const std::vector<Row> rows = {
      {"a lapsed access", [] { throw VelmoraError(VelmoraError::accessExpired); },
       AppRoute::account, std::nullopt, kAccessExpired, "access"},
      {"an authentication failure", [] { throw VelmoraError(VelmoraError::authentication); },
       AppRoute::movies, "Oturumun sona erdi. Yeniden giriş yap.", std::nullopt, "access"},
      {"the network", [] { throw VelmoraError(VelmoraError::network); }, AppRoute::movies,
       kNetworkFailure, std::nullopt, "network"},
      {"a cancellation", [] { throw CancellationError(); }, AppRoute::movies, std::nullopt,
       std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The first row ends on the account page with a notice, so both are put back before the next
    // row. The cancellation row also expects no error although the network row left one, so the
    // old error has to be dropped by one of these calls or by play.
    store_->select(AppRoute::movies);
    store_->dismissNotice();
    analytics_->finished.clear();
    repository_->onPlayback = [&row](const CatalogItem&) -> PlaybackRequest {
      row.fail();
      // Each row's fail throws, so this return is not reached; it gives the lambda a result of the
      // declared type.
      return requestFor(makeKindItem("never", MediaKind::movie));
    };
    store_->play(makeKindItem("a", MediaKind::movie));
    settle();
    EXPECT_FALSE(store_->preparingPlayback());
    EXPECT_FALSE(store_->playback());
    EXPECT_EQ(store_->route(), row.route);
    EXPECT_EQ(store_->error(), row.error);
    EXPECT_EQ(store_->notice(), row.notice);
    ASSERT_EQ(analytics_->finished.size(), 1u);
    EXPECT_EQ(analytics_->finished[0].failed, row.reason.has_value());
    // For the cancellation row the reason is empty, so failed must be false and the reason
    // "closed", the same as for a preparation the user closes.
    EXPECT_EQ(analytics_->finished[0].reason, row.reason.value_or("closed"));
  }
}

TEST_F(PlaybackOperationsTest, PlayWithoutASessionOrDuringTheWelcomeIsIgnored) {
  run(store_->signOut());
  store_->play(makeKindItem("a", MediaKind::movie));
  EXPECT_FALSE(store_->preparingPlayback());
  // The call count shows that play is turned away before the repository is asked, not after a
  // reply.
  EXPECT_EQ(repository_->count("playback"), 0u);
}

TEST_F(PlaybackOperationsTest, RecoveryResumesAtAUsablePosition) {
  // The position is what the player reports when it asks for recovery, and resume is what the
  // renewed request must carry: 61.5 stays 61.5 for a film, -3 and NaN become 0, and a live
  // channel starts at 0 whatever the position.
  struct Row {
    const char* name;
    CatalogItem item;
    double position;
    double resume;
  };
  // NaN makes every ordered comparison false, so a check for less than zero alone would let it
  // through. It has a row of its own for that reason.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Row> rows = {
      {"a film", makeKindItem("m1", MediaKind::movie), 61.5, 61.5},
      {"a film at a negative position", makeKindItem("m1", MediaKind::movie), -3, 0},
      {"a film at NaN", makeKindItem("m1", MediaKind::movie), nan, 0},
      {"a live channel", makeKindItem("l1", MediaKind::live), 61.5, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    store_->play(row.item);
    settle();
    ASSERT_TRUE(store_->playback());
    // A copy, because recovery replaces the store's request and the context check below needs the
    // one from before.
    const PlaybackRequest shown = *store_->playback();
    const UUID revision = store_->playbackRevision();
    // The new address tells the renewed request from the first one, whose address ends in the
    // item's id.
    repository_->onPlayback = [](const CatalogItem& item) {
      PlaybackRequest fresh = requestFor(item);
      fresh.url = "https://panel/fresh";
      return fresh;
    };
    auto recovered = run(store_->recoverPlayback(shown, row.position));
    // There are two layers: the outer value says the call ended without throwing, the inner one
    // that there is a request to go on with.
    ASSERT_TRUE(recovered.value && *recovered.value);
    const PlaybackRequest& renewed = **recovered.value;
    EXPECT_EQ(renewed.resumeSeconds, row.resume);
    EXPECT_EQ(renewed.url, "https://panel/fresh");
    EXPECT_TRUE(renewed.episodes.empty());
    EXPECT_EQ(renewed.analyticsContext, shown.analyticsContext);
    EXPECT_EQ(store_->playback()->url, "https://panel/fresh");
    // Recovery swaps the request under the same revision, so the renewal does not count as a new
    // playback.
    EXPECT_EQ(store_->playbackRevision(), revision);
    // Without this the next row's play would already get the fresh address, and the check for it
    // would prove nothing.
    repository_->onPlayback = [](const CatalogItem& item) { return requestFor(item); };
  }
}

TEST_F(PlaybackOperationsTest, RecoveryOutcomes) {
  struct Row {
    const char* name;
    std::function<PlaybackRequest(const PlaybackRequest& shown)> asked;  // what the player shows
    // Null leaves the default handler in place. The rows that use it expect no call, so no answer
    // is needed.
    std::function<PlaybackRequest(const CatalogItem&)> fresh;
    bool callsRepository;
    bool stillPlaying;
    bool signedIn;
  };
  const auto same = [](const PlaybackRequest& shown) { return shown; };
  // A request that is not the one shown, or has expired, is refused without a call and playback
  // goes on. A network failure costs one call and also leaves it playing. Another scope, a lapsed
  // access or a stale source ends playback, and an authentication failure ends the session too.
  const std::vector<Row> rows = {
      {"another item than the one shown",
       [](const PlaybackRequest&) { return requestFor(makeKindItem("other", MediaKind::movie)); },
       nullptr, false, true, true},
      {"an expired request",
       [](const PlaybackRequest& shown) {
         PlaybackRequest expired = shown;
         expired.expiresAt = 1;
         return expired;
       },
       nullptr, false, true, true},
      {"a fresh request from another scope", same,
       [](const CatalogItem& item) { return requestFor(item, "acc-1:v9"); }, true, false, true},
      {"a lapsed access", same,
       [](const CatalogItem&) -> PlaybackRequest {
         throw VelmoraError(VelmoraError::accessExpired);
       },
       true, false, true},
      {"a stale source", same,
       [](const CatalogItem&) -> PlaybackRequest { throw VelmoraError(VelmoraError::staleSource); },
       true, false, true},
      {"the network", same,
       [](const CatalogItem&) -> PlaybackRequest { throw VelmoraError(VelmoraError::network); },
       true, true, true},
      {"an authentication failure", same,
       [](const CatalogItem&) -> PlaybackRequest {
         throw VelmoraError(VelmoraError::authentication);
       },
       true, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A row that ends the session can then stand anywhere in the table, not only last.
    if (!store_->session()) signIn();
    // The row before may have left a handler that throws, and play needs a good answer before
    // recovery can be tried.
    repository_->onPlayback = [](const CatalogItem& item) { return requestFor(item); };
    store_->play(makeKindItem("m1", MediaKind::movie));
    settle();
    ASSERT_TRUE(store_->playback());
    const PlaybackRequest asked = row.asked(*store_->playback());
    if (row.fresh) repository_->onPlayback = row.fresh;
    // The play above has already called the repository, so the count is taken here and only the
    // difference, 0 or 1, belongs to recovery.
    const std::size_t calls = repository_->count("playback");
    auto recovered = run(store_->recoverPlayback(asked, 10));
    settle();
    // An outer value with nothing inside: the failure does not escape as an exception, and the
    // caller gets no request to play.
    ASSERT_TRUE(recovered.value);
    EXPECT_FALSE(*recovered.value);
    EXPECT_EQ(repository_->count("playback") - calls, row.callsRepository ? 1u : 0u);
    EXPECT_EQ(store_->playback().has_value(), row.stillPlaying);
    EXPECT_EQ(store_->session().has_value(), row.signedIn);
    EXPECT_FALSE(store_->notice());  // recovery never shows a text itself
  }
}

TEST_F(PlaybackOperationsTest, APlayedChannelLoadsItsGuide) {
  repository_->onEPG = [](const CatalogItem&) { return std::vector{Programme{"Haber", 1, 2}}; };
  const CatalogItem live = makeKindItem("l1", MediaKind::live);
  store_->play(live);
  settle();
  ASSERT_TRUE(store_->playback());
  // The guide is filed under the item's key(), not its id. at() throws if no guide was stored, so
  // a missing entry fails the test as well.
  EXPECT_EQ(store_->programmes().at(live.key()).size(), 1u);
}

TEST_F(PlaybackOperationsTest, TheMetricBridgeSendsOnlyWhileSignedIn) {
  ASSERT_TRUE(analytics_->bridge);
  // The test calls the callback on the analytics object directly, as a player's measurement would
  // reach it.
  analytics_->bridge(MediaKind::movie, 120, 80, std::nullopt);
  settle();
  EXPECT_EQ(repository_->count("sendPlaybackMetric"), 1u);
  run(store_->signOut());
  analytics_->bridge(MediaKind::movie, 120, 80, std::nullopt);
  settle();
  // The count stays at the 1 from before the sign-out, so the second metric was dropped.
  EXPECT_EQ(repository_->count("sendPlaybackMetric"), 1u);
}

}  // namespace
}  // namespace velmora
