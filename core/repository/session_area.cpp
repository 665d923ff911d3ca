#include "core/repository/session_area.h"

#include "core/repository/provider_source.h"
#include "core/repository/repository_actor.h"

#include <QThread>

#include <cassert>
#include <exception>
#include <mutex>
#include <utility>

#include "core/async/cancellation_error.h"
#include "core/async/start_trace.h"
#include "core/async/worker.h"
#include "core/model/email_login_error.h"
#include "core/model/velmora_error.h"
#include "core/platform/logging.h"
#include "core/replies/auth_reply.h"
#include "core/repository/repository_errors.h"
#include "core/repository/service_status.h"

namespace velmora {

using repository::isVelmoraError;
using repository::stale;

namespace {

// Paths of the service API: absolute, one leading "/", no query of their own.
bool isServicePath(std::string_view path) {
  return path.starts_with('/') && !path.starts_with("//") &&
         path.find('?') == std::string_view::npos;
}

// The request of a token refresh, off the actor's state: it reads and writes nothing of the
// repository.
QCoro::Task<StoredSession> requestTokenRefresh(HTTPClient& client, std::string url,
                                               StoredSession session, std::stop_token stop) {
  nlohmann::json body = {{"refreshToken", session.refreshToken}};
  const HTTPResult result =
      co_await client.request(std::move(url), "POST", std::move(body), std::nullopt, std::nullopt,
                              std::nullopt, std::move(stop));
  if (result.status == 401 || result.status == 403) {
    throw VelmoraError(VelmoraError::authentication);
  }
  if (result.status != 200) throw VelmoraError(VelmoraError::network);
  const JSONObjectReply reply = jsonObject(result.data);
  StoredSession refreshed = parseAuthReply(reply.object);
  if (refreshed.accountID != session.accountID) stale();
  co_return refreshed;
}

std::unique_ptr<QThreadPool> oneThreadPool() {
  auto pool = std::make_unique<QThreadPool>();
  pool->setMaxThreadCount(1);
  return pool;
}

}  // namespace

SessionArea::SessionArea(RepositoryActor& actor)
    : actor_(actor),
      configuration_(actor.configuration()),
      catalog_(actor.catalogArea()),
      library_(actor.libraryArea()),
      background_(actor.backgroundRefreshes()),
      vaultThread_(oneThreadPool()) {}

SessionArea::~SessionArea() = default;

void SessionArea::assertOnExecutor() const {
  actor_.assertOnExecutor();
}

HTTPClient& SessionArea::client() const {
  return actor_.client();
}

// ---- Staleness guards and derived values ----

void SessionArea::ensureCurrent(std::uint64_t authGeneration, std::uint64_t sourceGeneration,
                                std::string_view scope, const std::stop_token& stop) {
  assertOnExecutor();
  Fields& s = fields_;
  if (authGeneration != s.authGeneration || !s.session) stale();
  throwIfCancelled(stop);
  if (!s.provider || sourceGeneration != s.sourceGeneration || sourceScope() != scope) stale();
  if (!(s.provider->expiresAt > configuration_.wallClock->now())) {
    resetSourceState();
    throw VelmoraError(VelmoraError::accessExpired);
  }
}

void SessionArea::resetSourceState() {
  assertOnExecutor();
  Fields& s = fields_;
  ++s.sourceGeneration;
  s.provider.reset();
  s.providerCheckedAt = kDistantPast;
  background_.cancelAll();
  catalog_.resetSource();
  library_.clearPersonalLibrary();
}

std::string SessionArea::sourceScope() const {
  const auto& provider = fields_.provider;
  if (!provider) return {};
  return sourceScopeOf(*provider);
}

// ---- Authorized service requests ----

QCoro::Task<HTTPResult> SessionArea::send(const std::string& url, const std::string& method,
                                          const std::optional<nlohmann::json>& body,
                                          const std::string& accessToken,
                                          const std::optional<UUID>& idempotencyKey,
                                          std::optional<double> timeout,
                                          const std::stop_token& stop) {
  co_return co_await client().request(url, method, body, accessToken, idempotencyKey, timeout,
                                      stop);
}

QCoro::Task<JSONObjectReply> SessionArea::authorizedJSON(std::string path, std::string method,
                                                         std::optional<nlohmann::json> body,
                                                         std::optional<UUID> idempotencyKey,
                                                         std::optional<double> timeout,
                                                         std::stop_token stop) {
  assertOnExecutor();
  Fields& s = fields_;
  if (!isServicePath(path) || !s.session) throw VelmoraError(VelmoraError::authentication);
  const std::uint64_t generation = s.authGeneration;
  const std::string url = apiBaseURL() + path;

  // After every wait: the sign-in must be the one the request was made for.
  const auto checkCurrent = [&] {
    if (s.authGeneration != generation || !s.session) stale();
    throwIfCancelled(stop);
  };

  HTTPResult result =
      co_await send(url, method, body, s.session->accessToken, idempotencyKey, timeout, stop);
  checkCurrent();
  if (result.status == 401) {
    co_await refreshTokens(stop);
    checkCurrent();
    result =
        co_await send(url, method, body, s.session->accessToken, idempotencyKey, timeout, stop);
    checkCurrent();
    if (result.status == 401) {
      co_await logout();
      throw VelmoraError(VelmoraError::authentication);
    }
  }
  co_return mapServiceReply(path, static_cast<int>(result.status), result.data);
}

QCoro::Task<StoredSession> SessionArea::refreshTokens(std::stop_token stop) {
  assertOnExecutor();
  Fields& s = fields_;
  if (!s.refreshTask) {
    if (!s.session) throw VelmoraError(VelmoraError::authentication);
    const std::uint64_t generation = s.authGeneration;
    s.refreshTask = SharedTask<StoredSession>::start(
        [this, generation, started = *s.session](std::stop_token taskStop) {
          return runTokenRefresh(generation, started, std::move(taskStop));
        });
  }
  // Whoever started the refresh and whoever joined it only observe its outcome: the refresh
  // adopts its own result. A cancelled caller still waits for that outcome.
  const SharedTask<StoredSession> refresh = s.refreshTask;
  StoredSession refreshed = co_await refresh.wait(stop);
  if (!s.session || s.session->accountID != refreshed.accountID) stale();
  co_return refreshed;
}

QCoro::Task<StoredSession> SessionArea::runTokenRefresh(std::uint64_t generation,
                                                        StoredSession started,
                                                        std::stop_token stop) {
  Fields& s = fields_;
  std::exception_ptr failure;
  try {
    StoredSession refreshed =
        co_await requestTokenRefresh(client(), apiBaseURL() + "/auth/refresh", started, stop);
    // Adopted here rather than by the caller that started it, so a cancelled starter cannot
    // leave the service's rotated tokens unadopted (the old refresh token is spent).
    if (s.authGeneration != generation || !s.session) stale();
    if (s.session->refreshToken != started.refreshToken) stale();
    co_await adoptSession(refreshed);
    s.refreshTask = {};
    co_return refreshed;
  } catch (...) {
    failure = std::current_exception();
  }
  if (s.authGeneration == generation) {
    // A sign-out or restore that changed the generation has cleared the record already.
    s.refreshTask = {};
    if (isVelmoraError(failure, VelmoraError::authentication)) co_await logout();
  }
  std::rethrow_exception(failure);
}

// ---- Sign-out, adoption, restore ----

void SessionArea::abandonSignIn() {
  Fields& s = fields_;
  ++s.authGeneration;
  s.refreshTask.cancel();
  s.refreshTask = {};
  if (s.bootstrapFlight) s.bootstrapFlight->task.cancel();
  s.bootstrapFlight.reset();
}

void SessionArea::endSignIn() {
  Fields& s = fields_;
  abandonSignIn();
  s.session.reset();
  s.currentAccount.reset();
  s.accountCheckedAt = kDistantPast;
  resetSourceState();
  catalog_.dropReadAhead();
}

QCoro::Task<void> SessionArea::logout() {
  assertOnExecutor();
  Fields& s = fields_;
  s.restoreAttempt.reset();
  // An adopted pairing is not ended by cancelDeviceLogin(): tell the service here, unawaited.
  if (s.pairing && s.pairing->adopted) abandonDeviceLoginOnServer(*s.pairing);
  co_await cancelDeviceLogin();
  s.pairing.reset();
  s.pairingEpoch = UUID::random();
  s.pairedSessionAdopted = false;
  s.pairingAcknowledgement.cancel();
  s.pairingAcknowledgement = {};
  endSignIn();
  catalog_.forgetSource();
  s.canPersistSession = true;
  auto clear = [](SessionVault& vault) { vault.clear(); };
  co_await onVault(std::move(clear));
}

QCoro::Task<void> SessionArea::persistSession(StoredSession session) {
  Fields& s = fields_;
  if (!s.canPersistSession) co_return;
  auto save = [session = std::move(session)](SessionVault& vault) { vault.saveSession(session); };
  try {
    co_await onVault(std::move(save));
  } catch (const VelmoraError& error) {
    if (error != VelmoraError::keychain && error != VelmoraError::keychainPermission) throw;
    // The session lives in memory only from now on.
    qCWarning(vaultLog) << "session kept in memory only, vault error" << error.position();
    s.canPersistSession = false;
  }
}

void SessionArea::installSession(const StoredSession& session) {
  Fields& s = fields_;
  if (!s.session || s.session->accountID != session.accountID) {
    s.viewerID = savedViewer(session.accountID);
  }
  s.session = session;
}

QCoro::Task<void> SessionArea::adoptSession(StoredSession session,
                                            std::function<bool()> stillWanted) {
  assertOnExecutor();
  Fields& s = fields_;
  const std::uint64_t generation = s.authGeneration;
  const std::optional<StoredSession> held = s.session;
  co_await persistSession(session);
  if (s.authGeneration != generation || s.session != held) stale();
  if (stillWanted && !stillWanted()) stale();
  installSession(session);
}

std::optional<UUID> SessionArea::savedViewer(std::string_view accountID) const {
  const auto stored =
      configuration_.defaults->stringValue("active-viewer." + std::string(accountID));
  if (!stored) return std::nullopt;
  return UUID::parse(*stored);
}

QCoro::Task<std::optional<SessionState>> SessionArea::restore(std::stop_token stop) {
  assertOnExecutor();
  Fields& s = fields_;
  const UUID attempt = UUID::random();
  s.restoreAttempt = attempt;

  // (Named first: GCC 12 releases a temporary lambda's captures twice inside co_await.)
  auto read = [](SessionVault& vault) -> std::optional<StoredSession> {
    try {
      return vault.loadSession();
    } catch (const VelmoraError& error) {
      if (error == VelmoraError::keychain || error == VelmoraError::keychainPermission) {
        return std::nullopt;
      }
      throw;
    }
  };
  // The account read that follows a stored session finds its connection open: the TCP and
  // TLS handshakes run while the secret store answers.
  client().preconnect(apiBaseURL());
  std::optional<StoredSession> loaded = co_await onVault(std::move(read));
  start_trace::mark("restore read the vault");
  throwIfCancelled(stop);
  if (s.restoreAttempt != attempt) stale();
  if (!loaded) {
    catalog_.forgetSource();  // nobody to read ahead for next time either
    co_return std::nullopt;
  }

  abandonSignIn();
  resetSourceState();
  s.session = *loaded;
  s.viewerID = savedViewer(loaded->accountID);

  const std::uint64_t generation = s.authGeneration;
  std::exception_ptr failure;
  try {
    SessionState state = co_await refreshSession(stop);
    // A restore that succeeded is finished: a later cancelPendingRestore() must not sign out
    // the session it brought back.
    if (s.restoreAttempt == attempt) s.restoreAttempt.reset();
    // An account that may not play loads no catalogue: what was read ahead would only wait.
    if (!state.account.canPlay) catalog_.dropReadAhead();
    co_return state;
  } catch (...) {
    failure = std::current_exception();
  }
  if (isVelmoraError(failure, VelmoraError::authentication)) {
    if (s.authGeneration == generation) {
      co_await logout();
      co_return std::nullopt;
    }
    if (!s.session) co_return std::nullopt;
    stale();
  }
  if (s.authGeneration == generation && s.session) {
    throwIfCancelled(stop);
    // Still signed in, in memory and in the vault; only the account could not be read.
    throw EmailLoginError(EmailLoginError::retainedSession);
  }
  stale();
}

void SessionArea::cancelPendingRestore() {
  assertOnExecutor();
  Fields& s = fields_;
  if (!s.restoreAttempt) return;
  s.restoreAttempt.reset();
  endSignIn();
}

}  // namespace velmora
