// The periodic session refresh: what a refreshed session does to the store and to a playback.
#include <functional>
#include <string>
#include <vector>

#include "app_state/store_fixture.h"

namespace velmora {
namespace {

using testing::Gate;
using testing::makeItem;
using testing::makeRequest;
using testing::makeSession;

// Each test signs in, puts its own answers into the repository's slots and starts a refresh
// without waiting for its end, so that the test can act on the store in between. HeldRepository's
// gates fix the moment at which an answer arrives.
class SessionRefreshTest : public testing::StoreFixture {};

const CatalogItem kFilm = makeItem("m1");
// Differs from kNewExpiry so that the expiry of the open playback tells which request it came
// from: 5'000 is the one the test set, 9'000 the one the refresh fetched.
constexpr Date kOldExpiry = 5'000;
constexpr Date kNewExpiry = 9'000;
// Expected in notice(), while kSignedOut is expected in error(). Both are compared as whole
// strings, so a changed wording in the store must be changed here too.
const std::string kAccessExpired = "Aktif izleme erişimin bulunmuyor.";
const std::string kSignedOut = "Oturumun sona erdi. Yeniden giriş yap.";

// The rows fill this aggregate by position. A new field shifts the values after it, and
// neighbouring bools would swap without a compile error.
struct RefreshRow {
  const char* name;
  bool playing;
  std::function<SessionState()> session;
  std::function<PlaybackRequest(const CatalogItem&)> playback;  // the re-request's answer
  // Between the re-request and its answer the user may have switched to another item.
  bool switchWhileWaiting;
  // Expected afterwards.
  bool signedIn;
  // The test selects movies before the refresh, so movies means the route was left alone and
  // account means the refresh moved it.
  AppRoute route;
  bool playbackOpen;
  // Must be empty when playbackOpen is false, because a set value makes the test dereference
  // playback(). When empty, the checks of expiry, URL and episodes are skipped.
  std::optional<Date> expiry;  // of the open playback
  std::optional<std::string> notice;
  std::optional<std::string> error;
  // Compared through generation(): true for a new source scope and for a forced sign-out, false
  // even where the playback is closed within the same scope.
  bool scopeChanged;
};

// The return type lets a lambda that returns this call deduce SessionState and fit the session
// slot. A lambda whose body only throws would deduce void, which is why the other throwing rows
// spell out their return type.
SessionState throwing(VelmoraError::Case c) {
  throw VelmoraError(c);
}

TEST_F(SessionRefreshTest, RefreshOutcomes) {
  // Equal to the session the test signs in with, so any change to the store comes from the
  // playback re-request.
  const auto same = [] { return makeSession(); };
  // The URL differs from the open stream's, which would reveal a refresh that replaced the whole
  // request instead of its expiry.
  const auto renewed = [](const CatalogItem& item) {
    return makeRequest(item, "https://panel/fresh.mp4", kNewExpiry);
  };
  const std::vector<RefreshRow> rows = {
      {"same scope, playing, access valid", true, same, renewed, false, true, AppRoute::movies,
       true, kNewExpiry, std::nullopt, std::nullopt, false},
      {"the user switched items before the answer", true, same, renewed, true, true,
       AppRoute::movies, true, kOldExpiry, std::nullopt, std::nullopt, false},
      {"the fresh request has another scope", true, same,
       [](const CatalogItem& item) {
         // The session stays at acc-1:v1 and only the request says v9. The mismatch is expected to
         // close the playback without a notice, an error or a new generation.
         return makeRequest(item, "https://panel/fresh.mp4", kNewExpiry, "acc-1:v9");
       },
       false, true, AppRoute::movies, false, std::nullopt, std::nullopt, std::nullopt, false},
      {"the re-request fails with a lapsed access", true, same,
       [](const CatalogItem&) -> PlaybackRequest {
         throw VelmoraError(VelmoraError::accessExpired);
       },
       false, true, AppRoute::movies, false, std::nullopt, std::nullopt, std::nullopt, false},
      {"the re-request fails on the network", true, same,
       [](const CatalogItem&) -> PlaybackRequest { throw VelmoraError(VelmoraError::network); },
       false, true, AppRoute::movies, true, kOldExpiry, std::nullopt, std::nullopt, false},
      {"the access lapsed during a playback", true,
       [] { return makeSession("acc-1", "acc-1:v1", false); }, renewed, false, true,
       AppRoute::account, false, std::nullopt, kAccessExpired, std::nullopt, false},
      {"the access lapsed with nothing playing", false,
       [] { return makeSession("acc-1", "acc-1:v1", false); }, renewed, false, true,
       AppRoute::account, false, std::nullopt, std::nullopt, std::nullopt, false},
      {"another source scope", true, [] { return makeSession("acc-1", "acc-1:v2"); }, renewed,
       false, true, AppRoute::movies, false, std::nullopt, std::nullopt, std::nullopt, true},
      {"a network failure", true, [] { return throwing(VelmoraError::network); }, renewed, false,
       true, AppRoute::movies, true, kOldExpiry, std::nullopt, std::nullopt, false},
      {"invalid data", true, [] { return throwing(VelmoraError::invalidData); }, renewed, false,
       true, AppRoute::movies, true, kOldExpiry, std::nullopt, std::nullopt, false},
      {"a cancellation", true, []() -> SessionState { throw CancellationError(); }, renewed, false,
       true, AppRoute::movies, true, kOldExpiry, std::nullopt, std::nullopt, false},
      {"a lapsed access", true, [] { return throwing(VelmoraError::accessExpired); }, renewed,
       false, true, AppRoute::movies, false, std::nullopt, std::nullopt, std::nullopt, false},
      {"a stale source", true, [] { return throwing(VelmoraError::staleSource); }, renewed, false,
       true, AppRoute::movies, false, std::nullopt, std::nullopt, std::nullopt, false},
      {"the service refused the tokens", true,
       [] { return throwing(VelmoraError::authentication); }, renewed, false, false,
       AppRoute::movies, false, std::nullopt, std::nullopt, kSignedOut, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A new repository drops the recorded calls, slots and gates of the previous row. It has to
    // come before makeStore(), which hands the pointer to the store; clock_ and defaults_ carry
    // over between rows.
    repository_ = std::make_shared<testing::HeldRepository>();
    makeStore();
    startSignedIn(makeSession());
    store_->select(AppRoute::movies);
    if (row.playing) store_->setPlayback(makeRequest(kFilm, "https://panel/m1.mp4", kOldExpiry));
    // Both revisions are read after the sign-in and setPlayback, so a later difference can only
    // come from what follows.
    const UUID generation = store_->generation();
    const UUID playbackRevision = store_->playbackRevision();
    repository_->onRefreshSession = row.session;
    repository_->onPlayback = row.playback;
    auto gate = std::make_shared<Gate>();
    // Without a gate the re-request is answered at once by FakeRepository, and the first settle()
    // carries the refresh to its end.
    if (row.switchWhileWaiting) repository_->playbackGate = gate;

    auto refresh = testing::capture(store_->refreshSession());
    settle();
    if (row.switchWhileWaiting) {
      // Proves that the re-request for m1 is already under way. Otherwise the switch to m2 would
      // come first and the row would not test a late answer.
      ASSERT_TRUE(gate->waiting());
      store_->setPlayback(makeRequest(makeItem("m2"), "https://panel/m2.mp4", kOldExpiry));
      // open() only posts the resumption; the late answer for m1 reaches the store during the
      // settle() that follows.
      gate->open();
      settle();
    }

    EXPECT_EQ(store_->session().has_value(), row.signedIn);
    EXPECT_EQ(store_->route(), row.route);
    // Fatal, since the block below dereferences playback().
    ASSERT_EQ(store_->playback().has_value(), row.playbackOpen);
    // The episode check follows the expiry: a row with 5'000 still has the one episode makeRequest
    // gave it, a row with 9'000 has none.
    if (row.expiry) {
      EXPECT_EQ(store_->playback()->expiresAt, *row.expiry);
      // The stream stays the one the player has open; only the expiry is renewed.
      EXPECT_EQ(store_->playback()->url,
                row.switchWhileWaiting ? "https://panel/m2.mp4" : "https://panel/m1.mp4");
      // A renewed request carries no episode list, as every request the store publishes.
      EXPECT_EQ(store_->playback()->episodes.empty(), *row.expiry == kNewExpiry);
    }
    // Expected in all rows, also where the refresh closes the playback and where the test itself
    // switches to m2.
    EXPECT_EQ(store_->playbackRevision(), playbackRevision);
    EXPECT_EQ(store_->notice(), row.notice);
    EXPECT_EQ(store_->error(), row.error);
    EXPECT_EQ(store_->generation() != generation, row.scopeChanged);
  }
}

// The late answer carries acc-1:v2, so if the store took it after the sign-out, a session and a
// loaded scope would appear again.
TEST_F(SessionRefreshTest, ARefreshThatOutlivesASignOutPublishesNothing) {
  startSignedIn(makeSession());
  // Set before the refresh starts, because the repository looks at the gate when it is called.
  repository_->refreshGate = std::make_shared<Gate>();
  repository_->onRefreshSession = [] { return makeSession("acc-1", "acc-1:v2"); };
  auto refresh = testing::capture(store_->refreshSession());
  settle();
  // The sign-out runs to its end while the refresh is still held, which fixes the order of the
  // two.
  run(store_->signOut());
  repository_->refreshGate->open();
  settle();
  EXPECT_FALSE(store_->session());
  EXPECT_FALSE(store_->loadedScope());
  EXPECT_FALSE(store_->error());
}

// While signed in, an authentication failure signs the user out with an error, as the last row of
// the table shows. After a sign-out it must do neither.
TEST_F(SessionRefreshTest, AFailedRefreshAfterASignOutIsDropped) {
  startSignedIn(makeSession());
  repository_->refreshGate = std::make_shared<Gate>();
  repository_->onRefreshSession = [] { return throwing(VelmoraError::authentication); };
  auto refresh = testing::capture(store_->refreshSession());
  settle();
  run(store_->signOut());
  repository_->refreshGate->open();
  settle();
  EXPECT_FALSE(store_->error());
  // The one logout is the test's own; a second would mean the late failure started another
  // sign-out.
  EXPECT_EQ(repository_->count("logout"), 1u);
}

}  // namespace
}  // namespace velmora
