#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QCoro/QCoroTask>
#include <QThread>
#include <QThreadPool>
#include <nlohmann/json.hpp>

#include "core/async/clock.h"
#include "core/async/shared_task.h"
#include "core/async/worker.h"
#include "core/json/json_readers.h"
#include "core/lineup/live_projection.h"
#include "core/model/account.h"
#include "core/model/account_details.h"
#include "core/model/catalog.h"
#include "core/model/catalog_item.h"
#include "core/model/date.h"
#include "core/model/device_login.h"
#include "core/model/email_challenge.h"
#include "core/model/media_kind.h"
#include "core/model/personal_library.h"
#include "core/model/playback_request.h"
#include "core/model/programme.h"
#include "core/model/provider_session.h"
#include "core/model/series_detail.h"
#include "core/model/session_state.h"
#include "core/model/uuid.h"
#include "core/repository/personal_reference.h"
#include "core/repository/repository_configuration.h"
#include "core/repository/repository_records.h"
#include "core/storage/metadata_cache.h"
#include "core/storage/progress_store.h"
#include "core/storage/session_vault.h"
#include "core/storage/stored_session.h"
#include "core/transport/http_client.h"

namespace velmora {

class BackgroundRefreshes;
class CatalogArea;
class LibraryArea;
class RepositoryActor;

// The session and sign-in: the signed-in account's tokens, its provider session (the panel
// source every other area works on) and the generations that say whether either changed,
// e-mail sign-in, device pairing, the account and its viewer profiles. Everything runs on the
// actor's thread.
class SessionArea {
 public:
  explicit SessionArea(RepositoryActor& actor);
  ~SessionArea();
  SessionArea(const SessionArea&) = delete;
  SessionArea& operator=(const SessionArea&) = delete;

  // ---- Staleness guards and derived values ----

  // Throws staleSource for a changed sign-in, a missing session, a missing or changed source
  // or another scope; CancellationError when `stop` is requested; accessExpired (after
  // resetting the source) when the provider session has expired.
  void ensureCurrent(std::uint64_t authGeneration, std::uint64_t sourceGeneration,
                     std::string_view scope, const std::stop_token& stop = {});
  // Drops everything bound to the current provider source and raises its revisions.
  void resetSourceState();

  // "<provider account>:<source version>", empty without a provider session.
  std::string sourceScope() const;

  // ---- Authorized service requests ----

  // One request to the service API for the signed-in account, with one token refresh and one
  // retry after a 401, and the status mapping by path family. Returns the 2xx body's object.
  QCoro::Task<JSONObjectReply> authorizedJSON(std::string path, std::string method,
                                              std::optional<nlohmann::json> body = std::nullopt,
                                              std::optional<UUID> idempotencyKey = std::nullopt,
                                              std::optional<double> timeout = std::nullopt,
                                              std::stop_token stop = {});
  // The one shared token refresh; its result is the repository's session by the time it ends.
  QCoro::Task<StoredSession> refreshTokens(std::stop_token stop = {});

  // ---- Sign-out, adoption, restore ----

  QCoro::Task<void> logout();
  // Persists (when allowed, on the vault's thread) and installs a new or refreshed session.
  // Throws vault failures other than keychain errors, and staleSource when, while the vault was
  // written, the sign-in generation or the session held changed or `stillWanted` says no;
  // nothing is installed then.
  QCoro::Task<void> adoptSession(StoredSession session, std::function<bool()> stillWanted = {});
  // The viewer profile last chosen for an account, from the user defaults.
  std::optional<UUID> savedViewer(std::string_view accountID) const;

  QCoro::Task<std::optional<SessionState>> restore(std::stop_token stop = {});
  void cancelPendingRestore();

  // ---- Account status, provider session, panel requests ----

  // The account as the service reports it, with the decision whether it may play; an unforced
  // call reuses the account built less than a minute ago. Stores it in `currentAccount`.
  QCoro::Task<Account> account(bool force, std::stop_token stop = {});
  // A forced account read, the welcome offer and the source scope, as the application holds
  // them.
  QCoro::Task<SessionState> refreshSession(std::stop_token stop = {});
  // Sends the answer to the welcome offer ("monthly" or "trial"); the acknowledgement is the
  // trial answer.
  QCoro::Task<SessionState> chooseWelcome(bool monthly, std::stop_token stop = {});
  // The panel grant, shared by concurrent callers and reused for a minute while unexpired; a
  // forced call asks the service again (and supersedes an unforced request in flight).
  QCoro::Task<ProviderSession> providerSession(bool force, std::stop_token stop = {});
  // One player-API request to the panel of `provider`, which must still be the repository's.
  // Returns the 200 body. The URL carries the panel credentials: it is never logged.
  QCoro::Task<QByteArray> panelRequest(ProviderSession provider, std::string action,
                                       std::optional<std::string> id, std::stop_token stop = {});
  // The stream address of `item` on the panel of the provider session held now
  // (accessExpired without one). Never log it.
  std::string streamURL(const CatalogItem& item) const;

  // ---- E-mail sign-in (only while signed out) ----

  QCoro::Task<EmailChallenge> requestEmailCode(std::string email, bool registering,
                                               std::stop_token stop = {});
  QCoro::Task<EmailVerification> verifyEmailCode(EmailChallenge challenge, std::string code,
                                                 std::stop_token stop = {});
  QCoro::Task<SessionState> completeEmailRegistration(std::string token, std::string firstName,
                                                      std::string lastName, std::string password,
                                                      std::stop_token stop = {});
  QCoro::Task<SessionState> login(std::string email, std::string password,
                                  std::stop_token stop = {});

  // ---- Device pairing ----

  QCoro::Task<DeviceLoginPresentation> startDeviceLogin(std::stop_token stop = {});
  QCoro::Task<DeviceLoginStatus> pollDeviceLogin(std::stop_token stop = {});
  bool hasDeviceLoginSession() const;
  std::int64_t deviceLoginInterval() const;
  QCoro::Task<void> acknowledgeDeviceLogin();
  // Ends a pairing that has not been adopted, on the server too; never fails.
  QCoro::Task<void> cancelDeviceLogin();
  // Tells the service to drop `attempt`, in a task of its own that nobody waits for.
  void abandonDeviceLoginOnServer(const DeviceLoginAttempt& attempt);

  // ---- Account details and viewer profiles ----

  QCoro::Task<AccountDetails> setInitialPassword(std::string password, std::stop_token stop = {});
  QCoro::Task<AccountDetails> accountDetails(std::stop_token stop = {});
  QCoro::Task<AccountDetails> updateContact(std::string firstName, std::string lastName,
                                            std::string phone, std::stop_token stop = {});
  QCoro::Task<AccountDetails> saveViewer(UUID id, std::string name, std::stop_token stop = {});
  // Switches the active viewer of the signed-in account `accountID`; never suspends.
  void selectViewer(std::optional<UUID> viewer, std::string_view accountID);

  // ---- What the other areas read ----

  std::uint64_t currentAuthGeneration() const noexcept { return fields_.authGeneration; }
  std::uint64_t currentSourceGeneration() const noexcept { return fields_.sourceGeneration; }
  bool signedIn() const noexcept { return fields_.session.has_value(); }
  const std::optional<ProviderSession>& currentProvider() const noexcept {
    return fields_.provider;
  }
  const std::optional<Account>& currentAccount() const noexcept { return fields_.currentAccount; }
  const std::optional<UUID>& activeViewer() const noexcept { return fields_.viewerID; }

 private:
  friend struct SessionAreaProbe;  // tests

  QCoro::Task<HTTPResult> send(const std::string& url, const std::string& method,
                               const std::optional<nlohmann::json>& body,
                               const std::string& accessToken,
                               const std::optional<UUID>& idempotencyKey,
                               std::optional<double> timeout, const std::stop_token& stop);
  QCoro::Task<StoredSession> runTokenRefresh(std::uint64_t generation, StoredSession started,
                                             std::stop_token stop);
  QCoro::Task<ProviderSession> loadProviderSession(UUID id, std::uint64_t generation,
                                                   std::uint64_t sourceGeneration,
                                                   std::stop_token stop);
  // The welcome offer joined with `account` and the source scope, after the checks that end an
  // account operation.
  SessionState sessionState(Account account, WelcomeOffer offer, std::uint64_t generation,
                            const std::stop_token& stop);
  // Raises the sign-in generation and stops the refresh and provider loads of the old sign-in.
  void abandonSignIn();
  // The same, and forgets the session, the account and everything bound to the source.
  void endSignIn();

  // E-mail sign-in and pairing helpers.
  QCoro::Task<JSONObjectReply> emailAuthRequest(std::string action, nlohmann::json body,
                                                std::stop_token stop);
  QCoro::Task<SessionState> establishSession(JSONObjectReply reply, std::uint64_t generation,
                                             std::stop_token stop);
  QCoro::Task<std::string> installationID();
  // The vault save of a session, with the fall-back to memory only on keychain errors.
  QCoro::Task<void> persistSession(StoredSession session);
  void installSession(const StoredSession& session);
  // Runs `work(vault)` on the vault's own thread under the keychain lock: the Secret Service
  // may block on D-Bus, and one thread keeps the calls in order (a save never overtakes the
  // clear of a sign-out made after it).
  template <typename F>
  auto onVault(F work) {
    auto job = [vault = configuration_.vault, work = std::move(work)]() mutable {
      const std::lock_guard lock(keychainLock());
      return work(*vault);
    };
    return runOnWorker(*vaultThread_, std::move(job));
  }
  QCoro::Task<bool> deviceLoginIsActive();
  void scheduleDeviceLoginAcknowledgement();
  QCoro::Task<AccountDetails> accountDetailsCall(std::string path, std::string method,
                                                 std::optional<nlohmann::json> body,
                                                 std::stop_token stop);
  void assertOnExecutor() const;
  HTTPClient& client() const;
  const std::string& apiBaseURL() const noexcept { return configuration_.endpoints.apiBaseURL; }

  RepositoryActor& actor_;
  const RepositoryConfiguration& configuration_;
  CatalogArea& catalog_;
  LibraryArea& library_;
  BackgroundRefreshes& background_;
  std::unique_ptr<QThreadPool> vaultThread_;  // one thread; its jobs own what they use

  // Those from `provider` on describe one provider source: resetSourceState() returns them to
  // these values (raising the source generation).
  struct Fields {
    // Device pairing.
    std::optional<DeviceLoginAttempt> pairing;
    UUID pairingEpoch = UUID::random();
    bool pairedSessionAdopted = false;
    SharedTask<void> pairingAcknowledgement;
    std::map<UUID, SharedTask<void>> pairingCleanup;

    // Sign-in.
    std::optional<StoredSession> session;
    bool canPersistSession = true;
    std::optional<UUID> restoreAttempt;
    std::uint64_t authGeneration = 0;
    std::uint64_t sourceGeneration = 0;
    SharedTask<StoredSession> refreshTask;
    std::optional<BootstrapFlight> bootstrapFlight;
    Date accountCheckedAt = kDistantPast;
    std::optional<Account> currentAccount;
    // The active viewer profile.
    std::optional<UUID> viewerID;

    // The provider source.
    std::optional<ProviderSession> provider;
    Date providerCheckedAt = kDistantPast;
  };
  Fields fields_;
};

}  // namespace velmora
