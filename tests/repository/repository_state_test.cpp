/*
 * Drives a RepositoryActor directly on the test's thread, without a service. Probes plant or read
 * the actor's inner state, and the public calls between them are judged by the errors they throw,
 * by the two generation counters and by what is left in the shared parts. The actor belongs to the
 * thread that built it, so a test must not touch it from another one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "async/async_test_support.h"
#include "common/error_testing.h"
#include "core/async/cancellation_error.h"
#include "core/model/velmora_error.h"
#include "core/repository/repository_actor.h"
#include "repository/area_probes.h"
#include "repository/repository_fixture.h"

namespace velmora {
namespace {

using testing::errorOf;
using testing::finish;
using testing::sampleSession;

// Upper case matters: ViewerDerivedValues compares this text with what a UUID parsed from lower
// case is written as.
constexpr char kViewer[] = "3F2504E0-4F89-41D3-9A0C-0305E82C3301";

class RepositoryStateTest : public ::testing::Test {
 protected:
  testing::RepositoryParts parts;
  // Initialised from parts, which therefore has to be declared first.
  std::unique_ptr<RepositoryActor> actor = std::make_unique<RepositoryActor>(parts.configuration());

  // Puts a session and a grant for the same account in place, which makes the source scope
  // "acc-1:" plus the version. The lifetime counts from the manual clock, so the grant does not
  // run out while a test executes. Neither generation moves: ensureCurrent(0, 0, ...) passes right
  // afterwards.
  void bindSource(std::string version = "v1", double lifetime = 600) {
    SessionAreaProbe::setSession(*actor, sampleSession());
    ProviderSession provider;
    provider.accountID = "acc-1";
    provider.sourceVersion = std::move(version);
    provider.origin = "https://panel.example";
    provider.expiresAt = parts.wallClock->now() + lifetime;
    SessionAreaProbe::setProvider(*actor, provider);
  }
};

TEST_F(RepositoryStateTest, StartsEmpty) {
  EXPECT_EQ(actor->currentAuthGeneration(), 0u);
  EXPECT_EQ(actor->currentSourceGeneration(), 0u);
  EXPECT_FALSE(actor->signedIn());
  EXPECT_FALSE(actor->currentProvider());
  EXPECT_TRUE(SessionAreaProbe::canPersistSession(*actor));
  EXPECT_TRUE(CatalogAreaProbe::holdsNothing(*actor) && BackgroundRefreshesProbe::idle(*actor));
  EXPECT_EQ(SessionAreaProbe::providerCheckedAt(*actor), kDistantPast);
  // Built from the same parts, so a differing epoch shows that it belongs to the actor and not to
  // the configuration.
  RepositoryActor other(parts.configuration());
  EXPECT_NE(SessionAreaProbe::pairingEpoch(*actor), SessionAreaProbe::pairingEpoch(other));
}

// The arguments are the sign-in generation, the source generation and the scope a caller noted
// when it began. When several conditions fail at once, the order of the checks decides which error
// the caller sees.
TEST_F(RepositoryStateTest, EnsureCurrentOrder) {
  bindSource();
  const std::string scope = "acc-1:v1";
  EXPECT_NO_THROW(actor->ensureCurrent(0, 0, scope));

  // Another source version: stale, nothing reset.
  EXPECT_EQ(errorOf([&] { actor->ensureCurrent(0, 0, "acc-1:v2"); }), VelmoraError::staleSource);
  EXPECT_TRUE(actor->currentProvider());
  EXPECT_EQ(actor->currentSourceGeneration(), 0u);

  // A stale sign-in wins over cancellation; a current one is cancelled.
  std::stop_source cancelled;
  cancelled.request_stop();
  EXPECT_EQ(errorOf([&] { actor->ensureCurrent(7, 0, scope, cancelled.get_token()); }),
            VelmoraError::staleSource);
  EXPECT_THROW(actor->ensureCurrent(0, 0, scope, cancelled.get_token()), CancellationError);
  // The current source generation is still 0, so a number that is ahead is as stale as one that is
  // behind.
  EXPECT_EQ(errorOf([&] { actor->ensureCurrent(0, 1, scope); }), VelmoraError::staleSource);

  // Expiry at exactly now: access expired, and the source is gone.
  SessionAreaProbe::expireProvider(*actor, parts.wallClock->now());
  // The expiry check also resets the source, which takes the source generation from 0 to 1. A
  // caller that then passes the matching 1 still gets staleSource, because no provider is left.
  EXPECT_EQ(errorOf([&] { actor->ensureCurrent(0, 0, scope); }), VelmoraError::accessExpired);
  EXPECT_FALSE(actor->currentProvider());
  EXPECT_EQ(actor->currentSourceGeneration(), 1u);
  EXPECT_EQ(errorOf([&] { actor->ensureCurrent(0, 1, scope); }), VelmoraError::staleSource);

  // Binds a source again and then takes only the session away. The arguments are the same 0, 1 and
  // scope, and the answer is staleSource rather than accessExpired.
  SessionAreaProbe::setSession(*actor, std::nullopt);
  bindSource();
  SessionAreaProbe::setSession(*actor, std::nullopt);
  EXPECT_EQ(errorOf([&] { actor->ensureCurrent(0, 1, scope); }), VelmoraError::staleSource);
}

TEST_F(RepositoryStateTest, ResetSourceStateDropsTheSourceAndRaisesRevisions) {
  bindSource();
  SessionAreaProbe::setViewer(*actor, UUID::parse(kViewer));
  LibraryAreaProbe::plantWatched(*actor, {"episode:7:1001"}, "acc-1:v1", kDistantPast);
  BackgroundRefreshesProbe::plant(*actor, "library", BackgroundFlight{});
  bool cancelled = false;
  // The body reads its stop token once, when it runs. The flag can become true only if the reset
  // asks for the stop before the body gets its turn.
  CatalogAreaProbe::plantFlight(
      *actor, MediaKind::movie,
      CatalogFlight{UUID::random(), "acc-1:v1",
                    SharedTask<Catalog>::start([&](std::stop_token stop) -> QCoro::Task<Catalog> {
                      cancelled = stop.stop_requested();
                      co_return Catalog{};
                    })});
  // The second call finds nothing left to drop but still raises every counter, hence the 2u below:
  // they count resets, not changes.
  actor->resetSourceState();
  actor->resetSourceState();
  // Lets the planted flight run before its flag is read.
  testing::settle();
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(actor->currentSourceGeneration(), 2u);
  EXPECT_EQ(CatalogAreaProbe::liveRawRevision(*actor), 2u);
  EXPECT_EQ(LibraryAreaProbe::libraryRevision(*actor), 2u);
  EXPECT_FALSE(actor->currentProvider());
  EXPECT_TRUE(!CatalogAreaProbe::loading(*actor) && BackgroundRefreshesProbe::idle(*actor) &&
              LibraryAreaProbe::holdsNothing(*actor));
  // A source reset is narrower than a sign-out: session and viewer stay.
  EXPECT_TRUE(actor->signedIn());
  EXPECT_EQ(actor->activeViewer(), UUID::parse(kViewer));
}

TEST_F(RepositoryStateTest, ViewerDerivedValues) {
  // Built on the configured file, as the reference for the store used without a viewer.
  const ProgressStore own(actor->configuration().progressFile);
  EXPECT_EQ(actor->libraryArea().libraryBasePath(), "/me/personal-library");
  EXPECT_EQ(actor->libraryArea().viewerScoped("acc-1:v1"), "acc-1:v1");
  EXPECT_EQ(actor->libraryArea().viewerProgressStore().file(), own.file());

  // Given in lower case, yet the path, the scope and the file name below carry the upper-case
  // form. One viewer thus maps to one name however its id was spelled.
  SessionAreaProbe::setViewer(*actor, UUID::parse("3f2504e0-4f89-41d3-9a0c-0305e82c3301"));
  EXPECT_EQ(actor->libraryArea().libraryBasePath(),
            std::string("/me/viewer-profiles/") + kViewer + "/library");
  EXPECT_EQ(actor->libraryArea().viewerScoped("acc-1:v1"),
            std::string("acc-1:v1/viewer/") + kViewer);
  // Each viewer's progress sits beside progress.json in the same folder.
  EXPECT_EQ(actor->libraryArea().viewerProgressStore().file(),
            own.file().parent_path() / (std::string("progress-") + kViewer + ".json"));
}

TEST_F(RepositoryStateTest, AdoptSessionKeepsOrLoadsTheViewer) {
  // Saved choices are keyed by account id. acc-1 has none and the one for acc-3 does not parse;
  // both end as no viewer.
  parts.defaults->setString("active-viewer.acc-2", kViewer);
  parts.defaults->setString("active-viewer.acc-3", "not-a-uuid");
  const std::optional<UUID> own = UUID::random();
  SessionAreaProbe::setViewer(*actor, own);

  ASSERT_TRUE(finish(actor->adoptSession(sampleSession("acc-1")))
                  .value);  // no session yet: the saved viewer (none)
  EXPECT_EQ(actor->activeViewer(), std::nullopt);
  SessionAreaProbe::setViewer(*actor, own);
  ASSERT_TRUE(
      finish(actor->adoptSession(sampleSession("acc-1", "2"))).value);  // same account: kept
  EXPECT_EQ(actor->activeViewer(), own);
  ASSERT_TRUE(finish(actor->adoptSession(sampleSession("acc-2"))).value);
  EXPECT_EQ(actor->activeViewer(), UUID::parse(kViewer));
  // The viewer loaded for acc-2 must not carry over to acc-3 when the saved text is unusable.
  ASSERT_TRUE(finish(actor->adoptSession(sampleSession("acc-3"))).value);
  EXPECT_EQ(actor->activeViewer(), std::nullopt);
  EXPECT_EQ(parts.vault->loadSession(), sampleSession("acc-3"));
}

TEST_F(RepositoryStateTest, RefusedVaultKeepsTheSessionInMemoryUntilSignOut) {
  // A standing status applies to every write, so adoption has to succeed without the vault.
  parts.secrets->setStandingStatus(MemorySecretStore::Operation::set,
                                   SecretStatus::interactionNotAllowed);
  ASSERT_TRUE(finish(actor->adoptSession(sampleSession())).value);
  EXPECT_EQ(SessionAreaProbe::session(*actor), sampleSession());
  EXPECT_FALSE(SessionAreaProbe::canPersistSession(*actor));
  // Counted after the first refusal. Adopting the second session must not try the vault again, so
  // the number stays the same.
  const auto writes = parts.secrets->callCount(MemorySecretStore::Operation::set);
  ASSERT_TRUE(finish(actor->adoptSession(sampleSession("acc-1", "2"))).value);
  EXPECT_EQ(parts.secrets->callCount(MemorySecretStore::Operation::set), writes);

  // Sign-out lifts the block on persisting even though the store would still refuse.
  ASSERT_TRUE(finish(actor->logout()).value);
  EXPECT_TRUE(SessionAreaProbe::canPersistSession(*actor));
}

TEST_F(RepositoryStateTest, LogoutWhenSignedOutStillClearsEverything) {
  parts.defaults->setBool("velmora.native.v2.restore-session", true);
  parts.defaults->setBool("velmora.native.saved-session", true);
  // One item under the current service name and one under the legacy name; the count of 0 below
  // needs both deleted.
  parts.secrets->insertItem(parts.vault->service(), "session", "x");
  parts.secrets->insertItem(parts.vault->legacyService(), "session", "y");
  SessionAreaProbe::setRestoreAttempt(*actor, UUID::random());
  SessionAreaProbe::setViewer(*actor, UUID::parse(kViewer));

  ASSERT_TRUE(finish(actor->logout()).value);
  // Both generations rise although nobody was signed in, so work that noted the earlier numbers
  // becomes stale.
  EXPECT_EQ(actor->currentAuthGeneration(), 1u);
  EXPECT_EQ(actor->currentSourceGeneration(), 1u);
  EXPECT_FALSE(SessionAreaProbe::restoreAttempt(*actor));
  EXPECT_EQ(parts.defaults->boolValue("velmora.native.v2.restore-session"), false);
  EXPECT_EQ(parts.defaults->boolValue("velmora.native.saved-session"), false);
  EXPECT_EQ(parts.secrets->itemCount(), 0u);
  EXPECT_EQ(actor->activeViewer(), UUID::parse(kViewer));  // the viewer choice outlives sign-out
}

#ifndef NDEBUG
// Debug builds stop at once when repository state is touched off the repository's thread.
TEST(RepositoryThreadDeathTest, StateOffItsThreadAborts) {
  // This style runs the test afresh in a new process instead of only forking, which suits a
  // statement that starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing::RepositoryParts parts;
  RepositoryActor actor(parts.configuration());
  // The thread is started and joined inside the statement, so the abort ends only the child
  // process. The text is matched against what the child writes to standard error.
  EXPECT_DEATH(std::thread([&] { actor.resetSourceState(); }).join(), "off its thread");
}
#endif

}  // namespace
}  // namespace velmora
