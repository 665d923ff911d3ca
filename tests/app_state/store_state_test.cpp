// A new store's state, and navigation.
#include <set>

#include "app_state/store_fixture.h"

namespace velmora {
namespace {

using testing::makeItem;
using testing::makeRequest;
using testing::makeSession;

// Runs the store against the fixture's fake repository and reads its public state back after each
// action. Most cases first sign in with a session, then call one store method and check the route,
// the error or the playback. The revision values are compared only for equality: a test keeps a
// token, acts, and expects a different one where the action must renew it, or the same one where
// it must be refused. The token is therefore read immediately before the action under test.
class StoreStateTest : public testing::StoreFixture {};

TEST_F(StoreStateTest, ANewStoreIsSignedOutAtHomeWithFreshTokens) {
  EXPECT_EQ(store_->route(), AppRoute::home);
  EXPECT_EQ(store_->routeName(), "home");
  EXPECT_FALSE(store_->session());
  EXPECT_TRUE(store_->initialLoading());
  EXPECT_FALSE(store_->signingIn());
  EXPECT_FALSE(store_->needsAccountReload());
  EXPECT_FALSE(store_->error());
  EXPECT_FALSE(store_->notice());
  EXPECT_FALSE(store_->playback());
  EXPECT_FALSE(store_->startupID());
  EXPECT_FALSE(store_->didStart());
  // A set drops duplicates, so two tokens starting with the same value would bring the size below
  // 6.
  const std::set<UUID> tokens = {store_->viewerRevision(),   store_->catalogRevision(),
                                 store_->playbackRevision(), store_->generation(),
                                 store_->selection(),        store_->inspection()};
  EXPECT_EQ(tokens.size(), 6u);
  EXPECT_TRUE(repository_->calls.empty());
}

TEST_F(StoreStateTest, RoutesReachQMLByRawValueWithTheirTitles) {
  const QStringList expected = {"home", "live", "movies", "series", "favorites", "account"};
  EXPECT_EQ(store_->routeNames(), expected);
  EXPECT_EQ(store_->routeTitle("live"), "Canlı TV");
  EXPECT_EQ(store_->routeTitle("account"), "Hesabım");
  // Titles are looked up by the exact raw value: "Home" differs from "home" only in case and gives
  // an empty title.
  EXPECT_EQ(store_->routeTitle("Home"), "");

  startSignedIn(makeSession());
  // Counting starts after sign-in, so only the three calls below can add to it. The first moves to
  // series, the second names the route already shown and the third no route at all, which leaves
  // one change.
  int changes = 0;
  QObject::connect(store_.get(), &AppStore::routeChanged, [&] { ++changes; });
  store_->selectRoute("series");
  store_->selectRoute("series");
  store_->selectRoute("nowhere");
  EXPECT_EQ(store_->route(), AppRoute::series);
  EXPECT_EQ(changes, 1);
}

TEST_F(StoreStateTest, SelectingARouteRenewsTheDetailTokenAndClearsTheError) {
  startSignedIn(makeSession());
  repository_->onSeriesDetail = [](const CatalogItem&) -> SeriesDetail {
    throw VelmoraError(VelmoraError::network);
  };
  store_->inspect(makeItem("s1", MediaKind::series));
  settle();
  // Without an error in place here, the last expectation would pass without select having cleared
  // anything.
  ASSERT_TRUE(store_->error());
  const UUID inspection = store_->inspection();
  store_->select(AppRoute::movies);
  EXPECT_EQ(store_->route(), AppRoute::movies);
  EXPECT_NE(store_->inspection(), inspection);
  EXPECT_FALSE(store_->error());
}

TEST_F(StoreStateTest, AnAccountThatMayNotPlayOnlyReachesItsAccountPage) {
  startSignedIn(makeSession("acc-1", "acc-1:v1", /*canPlay=*/false));
  ASSERT_EQ(store_->route(), AppRoute::account);
  const UUID inspection = store_->inspection();
  store_->select(AppRoute::movies);
  EXPECT_EQ(store_->route(), AppRoute::account);
  // A refused selection has no side effect: the detail token stays, unlike in the test above,
  // where the route changes.
  EXPECT_EQ(store_->inspection(), inspection);
}

TEST_F(StoreStateTest, SelectingARouteClosesAPlayback) {
  startSignedIn(makeSession());
  store_->setPlayback(makeRequest(makeItem("m1"), "https://panel/m1.mp4", 5'000));
  const UUID selection = store_->selection();
  store_->select(AppRoute::live);
  EXPECT_FALSE(store_->playback());
  EXPECT_NE(store_->selection(), selection);
  EXPECT_EQ(store_->route(), AppRoute::live);
}

TEST_F(StoreStateTest, AccountPropertiesFollowTheSession) {
  SessionState session = makeSession();
  session.account.codeSuffix = "1234";
  session.account.expiresAt = dateFromUnixSeconds(1'800'000'000);
  // The countdown holds 3661 seconds as of trial time 10. With trialNow_ also 10 nothing has
  // elapsed, and 3661 = 3600 + 60 + 1 reads 01:01:01.
  session.account.trialCountdown = {TrialCountdown::Status::active, 3'661, 10};
  trialNow_ = 10;
  startSignedIn(session);
  EXPECT_TRUE(store_->hasSession());
  EXPECT_EQ(store_->accountID(), "acc-1");
  EXPECT_EQ(store_->accountCodeSuffix(), "1234");
  EXPECT_EQ(store_->accountPackageTitle(), "Velmora Pro");
  EXPECT_TRUE(store_->accountCanPlay());
  EXPECT_EQ(store_->accountExpiresAt().toSecsSinceEpoch(), 1'800'000'000);
  EXPECT_EQ(store_->trialStatus(), "active");
  EXPECT_EQ(store_->trialCountdownText(), "Deneme · 01:01:01");
  // 3671 - 10 = 3661 seconds have now elapsed, exactly the whole trial. Zero remaining already
  // counts as expired, and the store works this out on reading, with no new session.
  trialNow_ = 3'671;
  EXPECT_EQ(store_->trialStatus(), "expired");
  EXPECT_EQ(store_->trialRemainingSeconds(), 0);
}

TEST_F(StoreStateTest, TheContactPageOpensThroughTheInjectedOpener) {
  EXPECT_EQ(store_->contactPage(), "https://velmora.tv/iletisim");
  store_->openContactPage();
  // This host merely begins with the service's name, so the opener must not receive it and the
  // count stays at one.
  store_->openServiceLink("https://velmora.tv.example.com/iletisim");
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_.front(), "https://velmora.tv/iletisim");
}

}  // namespace
}  // namespace velmora
