// Start-up restore under the watchdog, and sign-out.
#include <functional>
#include <string>
#include <vector>

#include "app_state/store_fixture.h"

namespace velmora {
namespace {

using testing::Gate;
using testing::makeItem;
using testing::makeOffer;
using testing::makeRequest;
using testing::makeSession;

class SessionLifeCycleTest : public testing::StoreFixture {};

// One start-up: what the restore answers, when it answers, and the store's state once all is over.
// A failure is an `answer` that throws.
struct RestoreRow {
  const char* name;
  std::function<std::optional<SessionState>()> answer;
  // True holds the restore at a gate until the watchdog has given up on it.
  bool answersAfterWatchdog;
  // Expected afterwards.
  bool signedIn;
  AppRoute route;
  bool showWelcome;
  // Apart from `error`: the retained-session row expects this flag with no session and no message,
  // while the network row expects a message and no flag.
  bool needsAccountReload;
  std::optional<std::string> error;
};

// Wraps a default session around the offer, so the offer rows differ from the plain session row in
// nothing else.
std::optional<SessionState> withOffer(WelcomeOffer offer) {
  SessionState session = makeSession();
  session.welcomeOffer = std::move(offer);
  return session;
}

// The welcome shows only for an offer that is both pending and eligible; the rows around it drop
// one condition at a time. A session that may not play still signs in, but lands on the account
// route.
TEST_F(SessionLifeCycleTest, StartUpRestoreOutcomes) {
  const std::vector<RestoreRow> rows = {
      {"a session", [] { return std::optional(makeSession()); }, false, true, AppRoute::home, false,
       false, std::nullopt},
      {"a session with a pending, eligible offer",
       [] { return withOffer(makeOffer("pending", true)); }, false, true, AppRoute::home, true,
       false, std::nullopt},
      {"a pending offer that is not eligible",
       [] { return withOffer(makeOffer("pending", false)); }, false, true, AppRoute::home, false,
       false, std::nullopt},
      {"an offer already answered", [] { return withOffer(makeOffer("accepted", true)); }, false,
       true, AppRoute::home, false, false, std::nullopt},
      {"an account that may not play",
       [] { return std::optional(makeSession("acc-1", "acc-1:v1", false)); }, false, true,
       AppRoute::account, false, false, std::nullopt},
      {"nothing stored", [] { return std::optional<SessionState>(); }, false, false, AppRoute::home,
       false, false, std::nullopt},
      {"the account read failed after the session was accepted",
       []() -> std::optional<SessionState> {
         // The session was accepted but the account could not be read, so the store stays signed
         // out and asks for a reload instead of showing an error.
         throw EmailLoginError(EmailLoginError::retainedSession);
       },
       false, false, AppRoute::home, false, true, std::nullopt},
      {"a network failure",
       []() -> std::optional<SessionState> { throw VelmoraError(VelmoraError::network); }, false,
       false, AppRoute::home, false, false, "Bağlantı kurulamadı. Lütfen tekrar dene."},
      {"a cancellation", []() -> std::optional<SessionState> { throw CancellationError(); }, false,
       false, AppRoute::home, false, false, std::nullopt},
      {"a session after the watchdog", [] { return std::optional(makeSession()); }, true, false,
       AppRoute::home, false, false, std::nullopt},
      {"a failure after the watchdog",
       []() -> std::optional<SessionState> { throw VelmoraError(VelmoraError::network); }, true,
       false, AppRoute::home, false, false, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A new repository and store for each row: call counts begin at zero, and a store that has
    // started once would ignore another start().
    repository_ = std::make_shared<testing::HeldRepository>();
    makeStore();
    repository_->onRestore = row.answer;
    auto gate = std::make_shared<Gate>();
    // Without a gate the restore can finish in the first settle() below, so the checks on a
    // start-up still in progress apply to the gated rows alone.
    if (row.answersAfterWatchdog) repository_->restoreGate = gate;

    EXPECT_FALSE(store_->restoringSession());
    store_->start();
    // The restore has its own flag; initial loading does not cover it.
    EXPECT_FALSE(store_->initialLoading());
    ASSERT_TRUE(store_->startupID());
    // The root view shows no sign-in screen while this holds.
    EXPECT_TRUE(store_->restoringSession());
    settle();
    if (row.answersAfterWatchdog) {
      EXPECT_TRUE(gate->waiting());
      // The limit is 8 s: at 7.9 s the start-up is still running, and the next 0.1 s ends it.
      advance(7.9);
      EXPECT_TRUE(store_->startupID());
      EXPECT_TRUE(store_->restoringSession());
      advance(0.1);
      EXPECT_FALSE(store_->startupID());  // abandoned: the sign-in screens show
      EXPECT_FALSE(store_->restoringSession());
      // The answer arrives after the start-up was abandoned. The checks below then expect neither
      // a session from the successful row nor a message from the failing one.
      gate->open();
      settle();
    }

    EXPECT_FALSE(store_->startupID());
    EXPECT_FALSE(store_->restoringSession());
    EXPECT_EQ(store_->session().has_value(), row.signedIn);
    EXPECT_EQ(store_->route(), row.route);
    EXPECT_EQ(store_->showWelcome(), row.showWelcome);
    EXPECT_EQ(store_->needsAccountReload(), row.needsAccountReload);
    EXPECT_EQ(store_->error(), row.error);
    // Neither a failure nor the watchdog leads to a second attempt.
    EXPECT_EQ(repository_->count("restore"), 1u);
    // Only the watchdog cancels here; a restore that ended by itself, even by throwing, needs no
    // cancel.
    EXPECT_EQ(repository_->count("cancelPendingRestore"), row.answersAfterWatchdog ? 1u : 0u);

    // The watchdog is gone once the start-up ended: its time passing changes nothing.
    advance(8);
    // A watchdog left armed would fire within these 8 s and raise the count from 0 to 1.
    EXPECT_EQ(repository_->count("cancelPendingRestore"), row.answersAfterWatchdog ? 1u : 0u);
    EXPECT_EQ(store_->session().has_value(), row.signedIn);
  }
}

// The keyring and the account read run while the window is built: the call goes out inside
// start(), before any event is delivered; what it brings is still taken from the event loop.
TEST_F(SessionLifeCycleTest, StartAsksForTheRestoreBeforeTheEventLoopTurns) {
  repository_->onRestore = [] { return std::optional(makeSession()); };
  store_->start();
  // No settle() before this check: the request must already be out when start() returns.
  EXPECT_EQ(repository_->count("restore"), 1u);
  EXPECT_FALSE(store_->session());
  settle();
  EXPECT_TRUE(store_->session());
}

// The second call comes while the restore is under way, the third after it ended with nothing
// stored. So neither a running start-up nor a present session can be what blocks the third.
TEST_F(SessionLifeCycleTest, StartRunsOncePerStore) {
  repository_->onRestore = [] { return std::optional<SessionState>(); };
  store_->start();
  store_->start();
  settle();
  store_->start();
  settle();
  EXPECT_EQ(repository_->count("restore"), 1u);
}

// Checked on both sides of the minute: none at 59 s, the first at 60 s, the second at 120 s. The
// first refresh comes a full minute after sign-in, not at once.
TEST_F(SessionLifeCycleTest, TheRefreshLoopRunsEveryMinuteOnTheStoreClock) {
  startSignedIn(makeSession());
  repository_->onRefreshSession = [] { return makeSession(); };
  advance(59);
  EXPECT_EQ(repository_->count("refreshSession"), 0u);
  advance(1);
  EXPECT_EQ(repository_->count("refreshSession"), 1u);
  advance(60);
  EXPECT_EQ(repository_->count("refreshSession"), 2u);

  // Sign-out stops it.
  run(store_->signOut());
  // Two more periods pass without a request, and the empty alarm list shows that the loop's wait
  // itself is gone.
  advance(120);
  EXPECT_EQ(repository_->count("refreshSession"), 2u);
  EXPECT_EQ(clock_->pendingAlarms(), 0u);
}

TEST_F(SessionLifeCycleTest, SignOutDuringARestoreWaitsForTheCancelThenLogsOut) {
  // Two separate gates let the cancel finish while the restore is still unanswered.
  repository_->restoreGate = std::make_shared<Gate>();
  repository_->cancelGate = std::make_shared<Gate>();
  repository_->onRestore = [] { return std::optional(makeSession()); };
  store_->start();
  settle();

  // Not run(): sign-out cannot end until cancelGate opens, and the state in between is what the
  // next checks look at.
  auto signingOut = testing::capture(store_->signOut());
  settle();
  // Signing out also raises the signing-in flag; both must drop once the logout is through.
  EXPECT_TRUE(store_->signingIn());
  EXPECT_TRUE(store_->signingOut());
  EXPECT_FALSE(store_->startupID());
  EXPECT_FALSE(store_->restoringSession());  // the sign-in screen shows at once
  EXPECT_EQ(repository_->count("cancelPendingRestore"), 1u);
  EXPECT_EQ(repository_->count("logout"), 0u);  // not before the cancel has gone through

  repository_->cancelGate->open();
  settle();
  // The repository records the end of the cancel as an entry of its own, so the last two entries
  // prove the order and not merely that both calls happened.
  const std::vector<std::string> tail(repository_->calls.end() - 2, repository_->calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"cancelPendingRestore:done", "logout"}));
  EXPECT_FALSE(store_->signingIn());
  EXPECT_FALSE(store_->signingOut());

  // The restore answering late installs nothing.
  repository_->restoreGate->open();
  settle();
  EXPECT_FALSE(store_->session());
  EXPECT_FALSE(store_->error());
}

TEST_F(SessionLifeCycleTest, SignOutDropsTheSessionButKeepsTheRoute) {
  defaults_->setString("active-viewer.acc-1", "3F2504E0-4F89-11D3-9A0C-0305E82C3301");
  SessionState session = makeSession();
  session.welcomeOffer = makeOffer("pending", true);
  startSignedIn(session);
  // Asserted first, since the checks for an absent viewer and welcome after sign-out would
  // otherwise prove nothing.
  ASSERT_TRUE(store_->activeViewerID());
  ASSERT_TRUE(store_->showWelcome());
  store_->select(AppRoute::series);
  store_->setShowSearch(true);
  store_->setShowPackages(true);
  store_->setNotice("Bilgi");
  store_->setPlayback(makeRequest(makeItem("m1"), "https://panel/m1.mp4", 5'000));
  // Taken before sign-out to compare afterwards: the first four must be replaced, while the viewer
  // revision must stay.
  const UUID generation = store_->generation();
  const UUID selection = store_->selection();
  const UUID inspection = store_->inspection();
  const UUID catalogRevision = store_->catalogRevision();
  const UUID viewerRevision = store_->viewerRevision();

  int sessionSignals = 0;
  // Connected after sign-in, so only signals from the sign-out count; one is expected however many
  // fields are cleared.
  QObject::connect(store_.get(), &AppStore::sessionChanged, [&] { ++sessionSignals; });
  run(store_->signOut());

  EXPECT_FALSE(store_->session());
  EXPECT_FALSE(store_->activeViewerID());
  EXPECT_FALSE(store_->loadedScope());
  EXPECT_FALSE(store_->playback());
  EXPECT_FALSE(store_->showWelcome());
  EXPECT_FALSE(store_->showSearch());
  EXPECT_FALSE(store_->showPackages());
  EXPECT_FALSE(store_->notice());
  EXPECT_FALSE(store_->error());
  EXPECT_FALSE(store_->initialLoading());
  EXPECT_FALSE(store_->signingIn());
  EXPECT_EQ(store_->route(), AppRoute::series);
  EXPECT_NE(store_->generation(), generation);
  EXPECT_NE(store_->selection(), selection);
  EXPECT_NE(store_->inspection(), inspection);
  EXPECT_NE(store_->catalogRevision(), catalogRevision);
  EXPECT_EQ(store_->viewerRevision(), viewerRevision);
  EXPECT_EQ(sessionSignals, 1);
  EXPECT_EQ(repository_->count("logout"), 1u);
  EXPECT_EQ(repository_->count("cancelPendingRestore"), 0u);  // no restore was running
  // back() on an empty vector is undefined, hence the ASSERT.
  ASSERT_FALSE(events_.empty());
  EXPECT_EQ(events_.back().name, "logout");
  // The logout event carries no epoch.
  EXPECT_EQ(events_.back().epoch, std::nullopt);
}

// The first sign-out is stopped at cancelGate when the second is called. The second must add
// neither a cancel nor a logout of its own, so both counts stay at 1.
TEST_F(SessionLifeCycleTest, ASecondSignOutWhileOneRunsIsIgnored) {
  repository_->restoreGate = std::make_shared<Gate>();
  repository_->cancelGate = std::make_shared<Gate>();
  store_->start();
  settle();
  auto first = testing::capture(store_->signOut());
  auto second = testing::capture(store_->signOut());
  settle();
  repository_->cancelGate->open();
  settle();
  EXPECT_EQ(repository_->count("logout"), 1u);
  EXPECT_EQ(repository_->count("cancelPendingRestore"), 1u);
  EXPECT_FALSE(store_->signingOut());
}

// The saved viewer is stored under "active-viewer." plus the account id, so each account has its
// own.
TEST_F(SessionLifeCycleTest, TheSavedViewerIsReadWhenTheAccountChanges) {
  defaults_->setString("active-viewer.acc-1", "3F2504E0-4F89-11D3-9A0C-0305E82C3301");
  defaults_->setString("active-viewer.acc-2", "not a uuid");
  startSignedIn(makeSession());
  EXPECT_EQ(store_->activeViewerIDText(), "3F2504E0-4F89-11D3-9A0C-0305E82C3301");

  // Same account: the viewer the store holds stays, whatever the defaults say now.
  defaults_->remove("active-viewer.acc-1");
  store_->apply(makeSession());
  EXPECT_TRUE(store_->activeViewerID());

  // Another account: its own saved viewer, here none readable.
  store_->apply(makeSession("acc-2", "acc-1:v1"));
  // Text that is not a UUID counts as no viewer, and the one held for acc-1 is not carried over.
  // The scope passed is acc-1:v1, so it is the account id that decides.
  EXPECT_FALSE(store_->activeViewerID());
}

TEST_F(SessionLifeCycleTest, ApplyingAnotherSourceScopeClearsWhatTheOldOneHeld) {
  startSignedIn(makeSession());
  store_->select(AppRoute::movies);
  store_->setShowSearch(true);
  store_->setPlayback(makeRequest(makeItem("m1"), "https://panel/m1.mp4", 5'000));
  const UUID generation = store_->generation();
  const UUID catalogRevision = store_->catalogRevision();

  // apply() returns whether the source scope changed. For the same scope the generation and the
  // running playback are left alone.
  EXPECT_FALSE(store_->apply(makeSession()));  // same scope
  EXPECT_EQ(store_->generation(), generation);
  EXPECT_TRUE(store_->playback());

  // The account stays acc-1 and only the scope moves to v2, which is enough to renew the ids and
  // close playback and search.
  EXPECT_TRUE(store_->apply(makeSession("acc-1", "acc-1:v2")));
  EXPECT_NE(store_->generation(), generation);
  EXPECT_NE(store_->catalogRevision(), catalogRevision);
  EXPECT_FALSE(store_->playback());
  EXPECT_FALSE(store_->showSearch());
  EXPECT_EQ(store_->route(), AppRoute::movies);
  // The new scope is in place as soon as apply() returns, with no settle() in between.
  EXPECT_EQ(store_->loadedScope(), "acc-1:v2");
}

}  // namespace
}  // namespace velmora
