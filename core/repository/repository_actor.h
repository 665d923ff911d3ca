/*
 * Joins three state-owning areas behind one object, so that a caller needs no knowledge of which
 * area does the work. A forwarded operation hands its arguments straight to the area and returns
 * the area's task without being a coroutine itself. Functions that return a task take their
 * parameters by value and move them on, because a reference could dangle once the caller has gone
 * on and the task is suspended; the synchronous ones may take views. The areas get back to the
 * shared parts through the accessors, each area having been built with a reference to this actor.
 * The order of the data members is therefore part of the design, for construction as well as for
 * destruction.
 */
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
#include "core/repository/background_refreshes.h"
#include "core/repository/catalog_area.h"
#include "core/repository/library_area.h"
#include "core/repository/personal_reference.h"
#include "core/repository/repository_configuration.h"
#include "core/repository/repository_records.h"
#include "core/repository/session_area.h"
#include "core/storage/metadata_cache.h"
#include "core/storage/progress_store.h"
#include "core/storage/session_vault.h"
#include "core/storage/stored_session.h"
#include "core/transport/http_client.h"

namespace velmora {

// The repository's one entry and one thread. Its operations are forwarded to the area that owns
// the state they work on: SessionArea (session and sign-in, the provider source, the account and
// its viewers), CatalogArea (catalogues and details), LibraryArea (library, playback and
// progress); the billing calls (billing_calls.h) keep no state and use the authorized request.
// The actor holds what the areas share: the configuration, the HTTP client, the metadata cache
// and the background refreshes. An area reaches another only through its public calls.
//
// It lives on the repository executor and everything here runs there, one event at a time:
// code between two co_awaits is atomic with respect to every other operation, and every
// generation token is re-checked after each suspension. The user interface never calls it
// directly; VelmoraRepository crosses to it. It is destroyed only after the executor's loop has
// ended, so an operation resumed at all finds it alive: no task checks for that itself.
class RepositoryActor {
 public:
  // Builds the owned parts; call on the executor thread (the HTTP client belongs to it).
  explicit RepositoryActor(RepositoryConfiguration configuration);
  // The body runs while every member still exists; the members then go in reverse order of
  // declaration, starting with session_. Work that needs several areas alive at its end belongs in
  // the body.
  ~RepositoryActor();
  // The areas are built with a reference to this very object, so its address has to stay fixed.
  // Deleting the copy operations also keeps the compiler from supplying moves.
  RepositoryActor(const RepositoryActor&) = delete;
  RepositoryActor& operator=(const RepositoryActor&) = delete;

  // ---- Session and sign-in (SessionArea) ----

  void ensureCurrent(std::uint64_t authGeneration, std::uint64_t sourceGeneration,
                     std::string_view scope, const std::stop_token& stop = {}) {
    // Returns nothing, so a mismatch can reach the caller only as an exception. Take the
    // generations before the co_await they must cover and call this after it. `scope` is text in
    // the form sourceScopeOf gives, such as "42:7" for account 42 and source version 7.
    // recentPlayback reads the source generation only after awaiting the provider session, since
    // adopting a session of another source resets the source state on the way.
    session_.ensureCurrent(authGeneration, sourceGeneration, scope, stop);
  }
  // SessionArea does this itself when a fetched provider session differs by isSameProviderSource,
  // or when the current fetch fails with accessExpired or invalidData. A new policy revision alone
  // does not lead here: it drops just the live projection.
  void resetSourceState() { session_.resetSourceState(); }
  std::string sourceScope() const { return session_.sourceScope(); }
  // A task shared by several callers should not be given one caller's stop token: the shared
  // progress read passes a timeout and leaves `stop` at its default, so one cancelled caller
  // cannot end it for the others.
  QCoro::Task<JSONObjectReply> authorizedJSON(std::string path, std::string method,
                                              std::optional<nlohmann::json> body = std::nullopt,
                                              std::optional<UUID> idempotencyKey = std::nullopt,
                                              std::optional<double> timeout = std::nullopt,
                                              std::stop_token stop = {}) {
    return session_.authorizedJSON(std::move(path), std::move(method), std::move(body),
                                   std::move(idempotencyKey), std::move(timeout), std::move(stop));
  }
  QCoro::Task<StoredSession> refreshTokens(std::stop_token stop = {}) {
    return session_.refreshTokens(std::move(stop));
  }
  QCoro::Task<void> logout() { return session_.logout(); }
  // `stillWanted` is empty by default, and calling an empty std::function throws
  // std::bad_function_call, so it has to be tested before it is called.
  QCoro::Task<void> adoptSession(StoredSession session, std::function<bool()> stillWanted = {}) {
    return session_.adoptSession(std::move(session), std::move(stillWanted));
  }
  std::optional<UUID> savedViewer(std::string_view accountID) const {
    return session_.savedViewer(accountID);
  }
  QCoro::Task<std::optional<SessionState>> restore(std::stop_token stop = {}) {
    return session_.restore(std::move(stop));
  }
  void cancelPendingRestore() { session_.cancelPendingRestore(); }
  QCoro::Task<Account> account(bool force, std::stop_token stop = {}) {
    return session_.account(force, std::move(stop));
  }
  QCoro::Task<SessionState> refreshSession(std::stop_token stop = {}) {
    return session_.refreshSession(std::move(stop));
  }
  QCoro::Task<SessionState> chooseWelcome(bool monthly, std::stop_token stop = {}) {
    return session_.chooseWelcome(monthly, std::move(stop));
  }
  // Joins a running fetch if there is one, except that a forced call replaces an unforced fetch.
  // Otherwise an unforced call reuses the held session while it is unexpired and was checked less
  // than 60 seconds ago: checked at second 100, it is reused at 159 and fetched again at 160.
  // Without a signed-in session it throws an authentication error. A cancelled caller still waits
  // for the fetch to end before its cancellation is thrown.
  QCoro::Task<ProviderSession> providerSession(bool force, std::stop_token stop = {}) {
    return session_.providerSession(force, std::move(stop));
  }
  QCoro::Task<QByteArray> panelRequest(ProviderSession provider, std::string action,
                                       std::optional<std::string> id, std::stop_token stop = {}) {
    return session_.panelRequest(std::move(provider), std::move(action), std::move(id),
                                 std::move(stop));
  }
  std::string streamURL(const CatalogItem& item) const { return session_.streamURL(item); }
  QCoro::Task<EmailChallenge> requestEmailCode(std::string email, bool registering,
                                               std::stop_token stop = {}) {
    return session_.requestEmailCode(std::move(email), registering, std::move(stop));
  }
  QCoro::Task<EmailVerification> verifyEmailCode(EmailChallenge challenge, std::string code,
                                                 std::stop_token stop = {}) {
    return session_.verifyEmailCode(std::move(challenge), std::move(code), std::move(stop));
  }
  QCoro::Task<SessionState> completeEmailRegistration(std::string token, std::string firstName,
                                                      std::string lastName, std::string password,
                                                      std::stop_token stop = {}) {
    return session_.completeEmailRegistration(std::move(token), std::move(firstName),
                                              std::move(lastName), std::move(password),
                                              std::move(stop));
  }
  QCoro::Task<SessionState> login(std::string email, std::string password,
                                  std::stop_token stop = {}) {
    return session_.login(std::move(email), std::move(password), std::move(stop));
  }
  QCoro::Task<DeviceLoginPresentation> startDeviceLogin(std::stop_token stop = {}) {
    return session_.startDeviceLogin(std::move(stop));
  }
  QCoro::Task<DeviceLoginStatus> pollDeviceLogin(std::stop_token stop = {}) {
    return session_.pollDeviceLogin(std::move(stop));
  }
  bool hasDeviceLoginSession() const { return session_.hasDeviceLoginSession(); }
  std::int64_t deviceLoginInterval() const { return session_.deviceLoginInterval(); }
  QCoro::Task<void> acknowledgeDeviceLogin() { return session_.acknowledgeDeviceLogin(); }
  QCoro::Task<void> cancelDeviceLogin() { return session_.cancelDeviceLogin(); }
  void abandonDeviceLoginOnServer(const DeviceLoginAttempt& attempt) {
    session_.abandonDeviceLoginOnServer(attempt);
  }
  QCoro::Task<AccountDetails> setInitialPassword(std::string password, std::stop_token stop = {}) {
    return session_.setInitialPassword(std::move(password), std::move(stop));
  }
  QCoro::Task<AccountDetails> accountDetails(std::stop_token stop = {}) {
    return session_.accountDetails(std::move(stop));
  }
  QCoro::Task<AccountDetails> updateContact(std::string firstName, std::string lastName,
                                            std::string phone, std::stop_token stop = {}) {
    return session_.updateContact(std::move(firstName), std::move(lastName), std::move(phone),
                                  std::move(stop));
  }
  QCoro::Task<AccountDetails> saveViewer(UUID id, std::string name, std::stop_token stop = {}) {
    return session_.saveViewer(std::move(id), std::move(name), std::move(stop));
  }
  void selectViewer(std::optional<UUID> viewer, std::string_view accountID) {
    session_.selectViewer(std::move(viewer), accountID);
  }

  // The reference points into configuration_, so it must not be kept beyond the actor's life.
  const std::string& apiBaseURL() const noexcept { return configuration_.endpoints.apiBaseURL; }
  std::optional<int> checkoutTestPort() const { return configuration_.endpoints.checkoutTestPort; }
  std::optional<int> portalTestPort() const { return configuration_.endpoints.portalTestPort; }

  // ---- Catalogues, item resolution, details and programme guide (CatalogArea) ----

  QCoro::Task<Catalog> catalog(MediaKind kind, bool force, std::stop_token stop = {}) {
    return catalog_.catalog(kind, force, std::move(stop));
  }
  QCoro::Task<CatalogItem> resolvedItem(CatalogItem item, std::stop_token stop = {}) {
    return catalog_.resolvedItem(std::move(item), std::move(stop));
  }
  QCoro::Task<SeriesDetail> seriesDetail(CatalogItem series, std::stop_token stop = {}) {
    return catalog_.seriesDetail(std::move(series), std::move(stop));
  }
  QCoro::Task<CatalogItem> movieInformation(CatalogItem movie, std::stop_token stop = {}) {
    return catalog_.movieInformation(std::move(movie), std::move(stop));
  }
  QCoro::Task<std::vector<Programme>> epg(CatalogItem channel, std::stop_token stop = {}) {
    return catalog_.epg(std::move(channel), std::move(stop));
  }
  QCoro::Task<std::optional<StoredHomePage>> storedHomePage(std::stop_token stop = {}) {
    return catalog_.storedHomePage(std::move(stop));
  }
  QCoro::Task<void> keepHomePage(StoredHomePage page, std::string sessionScope) {
    return catalog_.keepHomePage(std::move(page), std::move(sessionScope));
  }

  // ---- The areas and what they share ----

  CatalogArea& catalogArea() noexcept { return catalog_; }
  LibraryArea& libraryArea() noexcept { return library_; }
  SessionArea& sessionArea() noexcept { return session_; }
  BackgroundRefreshes& backgroundRefreshes() noexcept { return background_; }
  const RepositoryConfiguration& configuration() const noexcept { return configuration_; }
  MetadataCache& cache() noexcept { return cache_; }
  // Dereferences without a check: the destructor empties client_ first, and from then on nothing
  // may call this.
  HTTPClient& client() noexcept { return *client_; }
  // Rests on assert, so a build with NDEBUG checks nothing. Operations such as recentPlayback call
  // it first, before they touch any state.
  void assertOnExecutor() const;
  // The two generations are compared for equality, not order: an operation that started at 4 and
  // resumes at 5 counts as stale. Keep the number in a local variable; reading it again after a
  // co_await would compare the new value with itself.
  std::uint64_t currentAuthGeneration() const noexcept { return session_.currentAuthGeneration(); }
  std::uint64_t currentSourceGeneration() const noexcept {
    return session_.currentSourceGeneration();
  }
  bool signedIn() const noexcept { return session_.signedIn(); }
  // This getter and the two below return references, not copies. Another operation may change or
  // clear the value during a co_await, so copy whatever has to outlast one.
  const std::optional<UUID>& activeViewer() const noexcept { return session_.activeViewer(); }
  const std::optional<Account>& currentAccount() const noexcept {
    return session_.currentAccount();
  }
  // Answers at once and may be empty; providerSession is the call that waits for a fetch.
  const std::optional<ProviderSession>& currentProvider() const noexcept {
    return session_.currentProvider();
  }

  // ---- Personal library, watched marks, playback, positions and metrics (LibraryArea) ----

  QCoro::Task<PersonalLibrary> library(bool force, std::stop_token stop = {}) {
    return library_.library(force, std::move(stop));
  }
  QCoro::Task<PersonalLibrary> setFavorite(CatalogItem item, bool favorited,
                                           std::stop_token stop = {}) {
    return library_.setFavorite(std::move(item), favorited, std::move(stop));
  }
  QCoro::Task<void> markWatched(CatalogItem item) { return library_.markWatched(std::move(item)); }
  QCoro::Task<PlaybackRequest> playback(CatalogItem item, std::stop_token stop = {}) {
    return library_.playback(std::move(item), std::move(stop));
  }
  // Works in a fixed order: pending positions are uploaded, the service's positions are merged
  // into the store, and the list is built from what the store then holds. One pass takes at most
  // 30 pending records, counting those skipped because their time cannot be uploaded, so of 40 the
  // last 10 wait for a later pass. A failed upload ends the uploads but not the read that follows.
  QCoro::Task<std::vector<CatalogItem>> recentPlayback(std::stop_token stop = {}) {
    return library_.recentPlayback(std::move(stop));
  }
  QCoro::Task<void> sendPlaybackMetric(MediaKind kind, std::optional<std::int64_t> startup,
                                       std::optional<std::int64_t> engine,
                                       std::optional<std::int64_t> stall) {
    return library_.sendPlaybackMetric(kind, startup, engine, stall);
  }
  // Takes no stop token, like markWatched and sendPlaybackMetric, so a caller cannot cancel it
  // through this call.
  QCoro::Task<void> saveProgress(CatalogItem item, double seconds, double duration) {
    return library_.saveProgress(std::move(item), seconds, duration);
  }

 private:
  // Has to stay first: members are initialized in the order of declaration, and the constructor
  // builds client_ and cache_ from this member after moving its argument into it.
  RepositoryConfiguration configuration_;
  QThread* home_;                       // the executor thread, where the actor was built
  // Held by pointer so that the destructor can end it early. As a plain member in this place it
  // would be destroyed after the areas, since they are declared later.
  std::unique_ptr<HTTPClient> client_;  // the executor's: its exchanges end before the areas go
  MetadataCache cache_;
  // This member and the areas receive the actor while it is still being built. Their constructors
  // may keep the reference but must not reach through it to a member declared further down, which
  // does not exist yet.
  BackgroundRefreshes background_{*this};
  CatalogArea catalog_{*this};
  LibraryArea library_{*this};
  // Declared last, so it is destroyed first: the destructors of the other areas must not ask for
  // session state.
  SessionArea session_{*this};
};

}  // namespace velmora
