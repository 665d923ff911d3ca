#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/velmora_error.h"
#include "core/platform/secret_store.h"
#include "core/platform/user_defaults.h"
#include "core/storage/stored_session.h"

namespace velmora {

// The process-wide vault lock. Callers hold it for the whole of every vault call, so secret-
// store calls and the flag updates around them never interleave; the vault takes no lock.
std::mutex& keychainLock();

// What the repository holds the session vault as. Operations are synchronous and block on the
// secret store: call them off the UI thread, holding `keychainLock()`.
class SessionVault {
 public:
  virtual ~SessionVault() = default;

  // The session to restore, or nothing. Throws `keychain` / `keychainPermission` only when the
  // restore flag says a session is stored and it cannot be read.
  virtual std::optional<StoredSession> loadSession() = 0;
  // Throws `keychain`, `keychainPermission` or JSONEncodingError; both flags are then false.
  virtual void saveSession(const StoredSession& session) = 0;
  // Removes the "session" item of `service`. Never fails.
  virtual void deleteSession(std::string_view service) = 0;
  // Sign-out: both flags false, the current and the legacy session items removed. Never fails.
  virtual void clear() = 0;
  // The identifier the sign-in and pairing calls send. Never fails; stable once stored.
  virtual std::string installationID() = 0;
};

// The session vault on a secret store. The session is one item (`service`, "session"); a flag
// in the user defaults says whether it is there to restore, and a session of the older layout
// (`legacyService`, "session") is moved over once. Without a secret store (null `secrets`)
// nothing is ever persisted: every load and save fails with `keychain`, and the caller keeps
// the session in memory only. There is no plaintext fallback.
class KeychainStore final : public SessionVault {
 public:
  struct Configuration {
    std::shared_ptr<UserDefaults> defaults;
    std::shared_ptr<SecretStore> secrets;
    std::string service;
    std::string legacyService;
    std::string savedSessionFlag;
    std::string legacySavedSessionFlag;
    std::string installationKey;

    // The application's names: services after the application identifier, the fixed keys.
    static Configuration application(std::shared_ptr<UserDefaults> defaults,
                                     std::shared_ptr<SecretStore> secrets);
  };

  static constexpr std::string_view kSessionAccount = "session";
  static constexpr std::string_view kInstallationAccount = "installation";
  static constexpr std::string_view kSavedSessionFlag = "velmora.native.v2.restore-session";
  static constexpr std::string_view kLegacySavedSessionFlag = "velmora.native.saved-session";
  static constexpr std::string_view kInstallationKey = "velmora.native.v2.installation-id";

  // `configuration.defaults` must not be null.
  explicit KeychainStore(Configuration configuration);

  const std::string& service() const { return configuration_.service; }
  const std::string& legacyService() const { return configuration_.legacyService; }

  std::optional<StoredSession> loadSession() override;
  void saveSession(const StoredSession& session) override;
  void deleteSession(std::string_view service) override;
  void clear() override;
  std::string installationID() override;

 private:
  // The item's bytes, nothing when it is absent; failures and items over the size cap throw.
  std::optional<std::string> readItem(std::string_view service, std::string_view account) const;
  void writeSessionItem(std::string_view bytes) const;
  std::optional<StoredSession> migrateLegacySession();

  const Configuration configuration_;
};

// `interactionNotAllowed` is `keychainPermission`; every other failure (including
// `itemNotFound` where a step does not handle it) is `keychain`.
VelmoraError keychainError(SecretStatus status);

}  // namespace velmora
