// The vault on the real Secret Service (gnome-keyring-daemon on a private bus) with the JSON
// user-defaults file: what a start, a sign-in, a restart and a sign-out leave behind.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/model/uuid.h"
#include "core/model/velmora_error.h"
#include "core/platform/libsecret_store.h"
#include "core/platform/user_defaults.h"
#include "core/storage/session_vault.h"
#include "tests/common/secret_service_harness.h"
#include "vault_test_support.h"

namespace velmora {
namespace {

constexpr const char* kRestoreFlag = "velmora.native.v2.restore-session";

class VaultKeyringTest : public SecretServiceTest {
 protected:
  // A fresh vault over the same keyring and defaults file, as after a restart of the process.
  KeychainStore startVault() {
    auto defaults = std::make_shared<JSONFileUserDefaults>(
        std::filesystem::path(home_.filePath("config/user-defaults.json").toStdString()));
    defaults_ = defaults;
    return KeychainStore(KeychainStore::Configuration::application(
        defaults, std::make_shared<LibsecretStore>(options())));
  }

  std::shared_ptr<UserDefaults> defaults_;
};

TEST_F(VaultKeyringTest, SessionSurvivesARestartAndSignOutRemovesIt) {
  startKeyring();
  if (HasFatalFailure()) return;
  {
    KeychainStore vault = startVault();
    std::lock_guard lock(keychainLock());
    EXPECT_EQ(vault.loadSession(), std::nullopt);  // first start: nothing anywhere
    EXPECT_EQ(defaults_->boolValue(kRestoreFlag), false);
    vault.saveSession(sampleSession());
  }
  {
    KeychainStore vault = startVault();
    std::lock_guard lock(keychainLock());
    EXPECT_EQ(vault.loadSession(), sampleSession());
    vault.saveSession(sampleSession("2"));  // a refreshed session replaces the item
    EXPECT_EQ(vault.loadSession(), sampleSession("2"));

    // Locked, the stored session is a permission error rather than "no session".
    lockLoginCollection();
    ASSERT_TRUE(loginCollectionLocked());
    try {
      vault.loadSession();
      ADD_FAILURE() << "a locked keyring was read";
    } catch (const VelmoraError& error) {
      EXPECT_EQ(error, VelmoraError::keychainPermission);
    }
    EXPECT_EQ(defaults_->boolValue(kRestoreFlag), true);
  }
  stop(keyring_);
  startKeyring();  // the next login unlocks it again
  if (HasFatalFailure()) return;
  {
    KeychainStore vault = startVault();
    std::lock_guard lock(keychainLock());
    EXPECT_EQ(vault.loadSession(), sampleSession("2"));
    vault.clear();
  }
  KeychainStore vault = startVault();
  std::lock_guard lock(keychainLock());
  EXPECT_EQ(vault.loadSession(), std::nullopt);
  LibsecretStore secrets(options());
  EXPECT_EQ(secrets.get(vault.service(), "session").status, SecretStatus::itemNotFound);
}

// The older layout's session, behind a locked keyring at the first start of the new layout:
// it is neither lost nor read, and it moves over once the keyring is unlocked again.
TEST_F(VaultKeyringTest, LegacySessionWaitsForALockedKeyringAndThenMoves) {
  startKeyring();
  if (HasFatalFailure()) return;
  const std::string installation = "F47AC10B-58CC-4372-A567-0E02B2C3D479";
  {
    KeychainStore vault = startVault();
    LibsecretStore secrets(options());
    ASSERT_EQ(secrets.set(vault.legacyService(), "session", sampleSession("old").encoded()),
              SecretStatus::success);
    ASSERT_EQ(secrets.set(vault.legacyService(), "installation", installation),
              SecretStatus::success);
    lockLoginCollection();
    ASSERT_TRUE(loginCollectionLocked());

    std::lock_guard lock(keychainLock());
    EXPECT_EQ(vault.loadSession(), std::nullopt);
    EXPECT_EQ(defaults_->boolValue(kRestoreFlag), std::nullopt);
    EXPECT_TRUE(UUID::parse(vault.installationID()));  // never fails, even locked
    defaults_->remove("velmora.native.v2.installation-id");
  }

  // The next login: the keyring daemon starts again and unlocks.
  stop(keyring_);
  startKeyring();
  if (HasFatalFailure()) return;
  KeychainStore vault = startVault();
  std::lock_guard lock(keychainLock());
  EXPECT_EQ(vault.loadSession(), sampleSession("old"));
  EXPECT_EQ(defaults_->boolValue(kRestoreFlag), true);
  LibsecretStore secrets(options());
  EXPECT_EQ(secrets.get(vault.legacyService(), "session").status, SecretStatus::itemNotFound);
  EXPECT_EQ(vault.installationID(), installation);

  KeychainStore restarted = startVault();
  EXPECT_EQ(restarted.loadSession(), sampleSession("old"));
  EXPECT_EQ(restarted.installationID(), installation);
}

}  // namespace
}  // namespace velmora
