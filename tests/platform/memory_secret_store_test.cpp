/*
 * Exercises the in-memory secret store first with plain calls, then with scripted statuses that
 * take the place of a call's work. Items are told apart by service and account together. Scripts
 * are kept per operation: a queue is used up first, and a standing status answers once it is
 * empty. insertItem and item reach the contents without entering the call record, so a test can
 * prepare or check the store from the side.
 */
#include <gtest/gtest.h>

#include "core/platform/memory_secret_store.h"
#include "secret_status_printing.h"

namespace velmora {
namespace {

using Operation = MemorySecretStore::Operation;

TEST(MemorySecretStore, StoresReplacesAndRemovesPerServiceAndAccount) {
  MemorySecretStore store;
  EXPECT_EQ(store.get("svc", "session"), (SecretReadResult{SecretStatus::itemNotFound, {}}));
  // The explicit length 3 keeps the zero byte and the "b" after it; the bare literal would give a
  // string that ends at "a".
  EXPECT_EQ(store.set("svc", "session", std::string("a\0b", 3)), SecretStatus::success);
  EXPECT_EQ(store.set("svc", "other", "x"), SecretStatus::success);
  EXPECT_EQ(store.set("svc.legacy", "session", "y"), SecretStatus::success);
  EXPECT_EQ(store.get("svc", "session"),
            (SecretReadResult{SecretStatus::success, std::string("a\0b", 3)}));

  // The same service and account replace the secret, so the count stays at 3: svc/session,
  // svc/other and svc.legacy/session.
  EXPECT_EQ(store.set("svc", "session", "new"), SecretStatus::success);
  EXPECT_EQ(store.get("svc", "session").secret, "new");
  EXPECT_EQ(store.itemCount(), 3u);

  EXPECT_EQ(store.remove("svc", "session"), SecretStatus::success);
  EXPECT_EQ(store.remove("svc", "session"), SecretStatus::itemNotFound);
  EXPECT_EQ(store.get("svc", "other").secret, "x");
  EXPECT_EQ(store.get("svc.legacy", "session").secret, "y");
}

// Every status can be scripted for every operation, and a scripted failure changes nothing.
TEST(MemorySecretStore, ScriptedStatusesReplaceTheWorkOfEachOperation) {
  // Success is not in the list because a queued success lets the call do its normal work.
  const SecretStatus failures[] = {SecretStatus::itemNotFound, SecretStatus::interactionNotAllowed,
                                   SecretStatus::unavailable, SecretStatus::failure};
  for (SecretStatus status : failures) {
    SCOPED_TRACE(toString(status));
    MemorySecretStore store;
    store.insertItem("svc", "session", "kept");

    store.enqueueStatus(Operation::get, status);
    store.enqueueStatus(Operation::set, status);
    store.enqueueStatus(Operation::remove, status);
    EXPECT_EQ(store.get("svc", "session"), (SecretReadResult{status, {}}));
    EXPECT_EQ(store.set("svc", "session", "changed"), status);
    EXPECT_EQ(store.remove("svc", "session"), status);
    // Read from the side, the item shows that neither the scripted set nor the scripted remove
    // touched it.
    EXPECT_EQ(store.item("svc", "session"), "kept");

    // Queued statuses are used up one call each.
    EXPECT_EQ(store.get("svc", "session").secret, "kept");
  }
}

TEST(MemorySecretStore, QueuedStatusesComeBeforeTheStandingOne) {
  MemorySecretStore store;
  store.insertItem("svc", "session", "s");
  store.setStandingStatus(Operation::get, SecretStatus::interactionNotAllowed);
  store.enqueueStatus(Operation::get, SecretStatus::success);  // one normal call first
  store.enqueueStatus(Operation::get, SecretStatus::unavailable);

  EXPECT_EQ(store.get("svc", "session").status, SecretStatus::success);
  EXPECT_EQ(store.get("svc", "session").status, SecretStatus::unavailable);
  // With both queued statuses used up the standing one answers, and it repeats because it is not
  // consumed.
  EXPECT_EQ(store.get("svc", "session").status, SecretStatus::interactionNotAllowed);
  EXPECT_EQ(store.get("svc", "session").status, SecretStatus::interactionNotAllowed);
  // Other operations are not affected.
  EXPECT_EQ(store.set("svc", "session", "t"), SecretStatus::success);

  // nullopt lifts the standing status; reading "t" also shows that the set above did its work.
  store.setStandingStatus(Operation::get, std::nullopt);
  EXPECT_EQ(store.get("svc", "session").secret, "t");

  store.setStandingStatus(Operation::remove, SecretStatus::failure);
  store.resetScripts();
  EXPECT_EQ(store.remove("svc", "session"), SecretStatus::success);
}

TEST(MemorySecretStore, RecordsEveryCallIncludingScriptedOnes) {
  MemorySecretStore store;
  store.enqueueStatus(Operation::set, SecretStatus::failure);
  store.set("svc", "session", "bytes");
  store.get("svc", "session");
  store.remove("legacy", "installation");
  store.insertItem("svc", "x", "not recorded");
  store.item("svc", "x");

  // Calls are kept in order, the failed set with its bytes.
  const std::vector<MemorySecretStore::Call> expected = {
      {Operation::set, "svc", "session", "bytes"},
      {Operation::get, "svc", "session", ""},
      {Operation::remove, "legacy", "installation", ""},
  };
  EXPECT_EQ(store.calls(), expected);
  EXPECT_EQ(store.callCount(Operation::get), 1u);
  EXPECT_EQ(store.callCount(Operation::set), 1u);
  store.clearCalls();
  EXPECT_TRUE(store.calls().empty());
}

}  // namespace
}  // namespace velmora
