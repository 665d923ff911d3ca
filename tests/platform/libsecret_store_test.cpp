// The real Secret Service: a private D-Bus daemon and gnome-keyring-daemon with an unlocked
// login keyring in a temporary home, both started (and killed) by each test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/platform/libsecret_store.h"
#include "secret_status_printing.h"
#include "tests/common/secret_service_harness.h"

namespace velmora {
namespace {

TEST_F(SecretServiceTest, NoBusOrNoServiceIsUnavailable) {
  LibsecretStore store(options());
  // The bus runs, but nobody owns the service name.
  EXPECT_EQ(store.get("svc", "session").status, SecretStatus::unavailable);
  EXPECT_EQ(store.set("svc", "session", "x"), SecretStatus::unavailable);
  EXPECT_EQ(store.remove("svc", "session"), SecretStatus::unavailable);

  useBus("unix:path=" + home_.filePath("no-such-socket").toStdString());
  EXPECT_EQ(store.get("svc", "session").status, SecretStatus::unavailable);
  EXPECT_EQ(store.set("svc", "session", "x"), SecretStatus::unavailable);
  EXPECT_EQ(store.remove("svc", "session"), SecretStatus::unavailable);

  // The bus going away under a live process is no reason for the process to end.
  useBus(address_);
  EXPECT_EQ(store.get("svc", "session").status, SecretStatus::unavailable);
  stop(bus_);
  EXPECT_EQ(store.get("svc", "session").status, SecretStatus::unavailable);
}

TEST_F(SecretServiceTest, StoresReadsReplacesAndRemovesItems) {
  startKeyring();
  if (HasFatalFailure()) return;
  LibsecretStore store(options());
  const std::string session = R"({"accessToken":"a","refreshToken":"r"})";
  const std::string binary("\0\xff\x01 bytes", 9);

  EXPECT_EQ(store.get("tv.velmora.desktop.session.v2", "session").status,
            SecretStatus::itemNotFound);
  EXPECT_EQ(store.remove("tv.velmora.desktop.session.v2", "session"), SecretStatus::itemNotFound);

  EXPECT_EQ(store.set("tv.velmora.desktop.session.v2", "session", session), SecretStatus::success);
  EXPECT_EQ(store.set("tv.velmora.desktop.session", "installation", binary), SecretStatus::success);
  EXPECT_EQ(store.get("tv.velmora.desktop.session.v2", "session"),
            (SecretReadResult{SecretStatus::success, session}));
  EXPECT_EQ(store.get("tv.velmora.desktop.session", "installation"),
            (SecretReadResult{SecretStatus::success, binary}));
  // Both attributes address the item.
  EXPECT_EQ(store.get("tv.velmora.desktop.session", "session").status, SecretStatus::itemNotFound);

  // A replacement leaves one item with the new secret, seen by another store as well.
  EXPECT_EQ(store.set("tv.velmora.desktop.session.v2", "session", "second"), SecretStatus::success);
  LibsecretStore other(options());
  EXPECT_EQ(other.get("tv.velmora.desktop.session.v2", "session").secret, "second");
  EXPECT_EQ(other.remove("tv.velmora.desktop.session.v2", "session"), SecretStatus::success);
  EXPECT_EQ(store.get("tv.velmora.desktop.session.v2", "session").status,
            SecretStatus::itemNotFound);
  EXPECT_EQ(store.get("tv.velmora.desktop.session", "installation").secret, binary);

  // An empty secret is a secret.
  EXPECT_EQ(store.set("svc", "empty", ""), SecretStatus::success);
  EXPECT_EQ(store.get("svc", "empty"), (SecretReadResult{SecretStatus::success, ""}));
}

// Nothing of one call outlives it, so a restarted bus and keyring are found again, with the
// items the keyring kept on disk.
TEST_F(SecretServiceTest, FindsTheServiceAgainAfterBusAndKeyringRestart) {
  startKeyring();
  if (HasFatalFailure()) return;
  LibsecretStore store(options());
  ASSERT_EQ(store.set("svc", "session", "kept"), SecretStatus::success);
  ASSERT_EQ(store.get("svc", "session").secret, "kept");

  stop(keyring_);
  stop(bus_);
  EXPECT_EQ(store.get("svc", "session").status, SecretStatus::unavailable);

  startBus();
  if (HasFatalFailure()) return;
  startKeyring();
  if (HasFatalFailure()) return;
  EXPECT_EQ(store.get("svc", "session"), (SecretReadResult{SecretStatus::success, "kept"}));
}

TEST_F(SecretServiceTest, CallsFromSeveralThreadsDoNotInterfere) {
  startKeyring();
  if (HasFatalFailure()) return;
  LibsecretStore store(options());
  std::vector<std::thread> threads;
  std::vector<SecretReadResult> results(4);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&store, &results, t] {
      const std::string account = "account-" + std::to_string(t);
      if (store.set("svc", account, account) == SecretStatus::success) {
        results[t] = store.get("svc", account);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(results[t],
              (SecretReadResult{SecretStatus::success, "account-" + std::to_string(t)}));
  }
}

TEST_F(SecretServiceTest, LockedCollectionIsRefusedWithoutUnlockingOrPrompting) {
  startKeyring();
  if (HasFatalFailure()) return;
  LibsecretStore store(options());
  ASSERT_EQ(store.set("svc", "session", "secret"), SecretStatus::success);
  lockLoginCollection();
  ASSERT_TRUE(loginCollectionLocked());

  EXPECT_EQ(store.get("svc", "session").status, SecretStatus::interactionNotAllowed);
  EXPECT_EQ(store.set("svc", "session", "new"), SecretStatus::interactionNotAllowed);
  EXPECT_EQ(store.set("svc", "fresh", "new"), SecretStatus::interactionNotAllowed);
  EXPECT_EQ(store.remove("svc", "session"), SecretStatus::interactionNotAllowed);
  EXPECT_EQ(store.get("svc", "absent").status, SecretStatus::itemNotFound);
  // Nothing was unlocked along the way.
  EXPECT_TRUE(loginCollectionLocked());
}

}  // namespace
}  // namespace velmora
