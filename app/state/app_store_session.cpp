// The session life cycle of the store: start-up restore under a watchdog, installing a session,
// the periodic refresh and sign-out.
//
// Revision tokens: `generation` is renewed by sign-out and by a session of another source scope
// (and nothing else); `selection` and `inspection` with it, and by the playback and details
// operations. `startupID` names the running start-up and is cleared when it ends or is
// abandoned. Work that resumes after a suspension publishes only while its copies still match.

#include <utility>

#include "app/state/app_store.h"
#include "app/state/error_cases.h"
#include "app/state/saved_viewer.h"
#include "app/state/store_logging.h"
#include "app/state/user_message.h"
#include "core/async/captured.h"
#include "core/async/sleep.h"
#include "core/async/start_trace.h"
#include "core/text/unicode.h"

namespace velmora {

namespace {

constexpr double kStartupWatchdogSeconds = 8;
constexpr double kRefreshIntervalSeconds = 60;

}  // namespace

bool AppStore::welcomeDue(const SessionState& session) {
  return session.welcomeOffer && session.welcomeOffer->showPrompt();
}

void AppStore::start() {
  if (didStart_) return;
  didStart_ = true;
  setInitialLoading(false);
  const UUID id = UUID::random();
  startupID_ = id;
  setRestoringSession(true);
  // The call is made here, so the keyring and the account read run on the repository's thread
  // while the window is still being built; what it brings is taken from the event loop's
  // first turn, as before.
  restoreCall_.emplace(repository_->restore(restoreStop_.get_token()));
  const QPointer<AppStore> self(this);
  startupTask_ = SharedTask<void>::start(
      [self, id](std::stop_token stop) { return runStartup(self, id, std::move(stop)); });
  startupTimeout_ = SharedTask<void>::start(
      [self, id](std::stop_token stop) { return startupWatchdog(self, id, std::move(stop)); });
}

QCoro::Task<void> AppStore::runStartup(QPointer<AppStore> self, UUID id, std::stop_token stop) {
  if (!self || self->startupID_ != id || stop.stop_requested()) co_return;
  co_await restoreSession(self, id, stop);
  if (!self) co_return;
  // Whatever it brought (a session already applied, or none), the restore is over.
  self->setRestoringSession(false);
  if (self->startupID_ == id) {
    self->startupID_.reset();
    self->startupTimeout_.cancel();
  }
}

QCoro::Task<void> AppStore::restoreSession(QPointer<AppStore> self, UUID id, std::stop_token stop) {
  std::optional<SessionState> restored;
  std::exception_ptr failure;
  try {
    if (!self->restoreCall_) co_return;
    // The body's own stop reaches the call made before it.
    const std::stop_callback forward(stop, [self] {
      if (self) self->restoreStop_.request_stop();
    });
    QCoro::Task<std::optional<SessionState>> call = std::move(*self->restoreCall_);
    self->restoreCall_.reset();
    restored = co_await call;
  } catch (...) {
    failure = std::current_exception();
  }
  // A start-up that was abandoned (watchdog, sign-out, an e-mail attempt) drops whatever the
  // restore brings, failures included.
  if (!self || self->startupID_ != id || stop.stop_requested()) co_return;
  if (failure) {
    if (error_cases::isCancellation(failure)) co_return;
    qCWarning(accessLog(), "The saved session did not load: %s",
              error_cases::kindOf(failure).c_str());
    const bool retained = error_cases::emailCase(failure) == EmailLoginError::retainedSession;
    self->setNeedsAccountReload(retained);
    self->setError(retained ? std::nullopt : std::optional(userMessage(failure)));
    co_return;
  }
  if (!restored) co_return;  // nothing stored: the sign-in screens show
  self->apply(*restored);
  self->setShowWelcome(welcomeDue(*restored));
  self->finishStartup();
}

QCoro::Task<void> AppStore::startupWatchdog(QPointer<AppStore> self, UUID id,
                                            std::stop_token stop) {
  if (!self) co_return;
  const auto clock = self->environment_.clock;
  try {
    co_await sleepFor(*clock, kStartupWatchdogSeconds, stop);
  } catch (const CancellationError&) {
    co_return;
  }
  if (!self) co_return;
  if (self->startupID_ == id && !self->session_) self->abandonStartup();
}

void AppStore::abandonStartup() {
  if (!startupID_) return;
  startupID_.reset();
  setRestoringSession(false);
  startupTask_.cancel();
  startupTimeout_.cancel();
  restoreStop_.request_stop();
  const auto repository = repository_;
  cancelRestoreTask_ = SharedTask<void>::start(
      [repository](std::stop_token) { return repository->cancelPendingRestore(); });
}

void AppStore::clearScopedState() {
  setPlayback(std::nullopt);
  setPreparingPlayback(false);
  setDetails(std::nullopt);
  setFilmDetails(std::nullopt);
  homeChannels_.clear();
  listingFacts_.clear();
  homeFeatured_ = std::make_shared<HomeFeaturedParts>();  // builds under way keep theirs
  if (!catalogs_.empty()) {
    catalogs_.clear();
    ++catalogStamp_;
    Q_EMIT catalogsChanged();
  }
  setContinueWatching({});
  setLibrary({});
  programmes_.clear();
  programmeFailures_.clear();
  programmeDeadlines_.clear();
  programmeRequests_.clear();
  setProgrammesChanged();
  setActiveEpisodes({});
  setFavoriteWrites({});
  if (!loadingKinds_.empty()) {
    loadingKinds_.clear();
    Q_EMIT loadingKindsChanged();
  }
  resetBrowse();
}

bool AppStore::apply(const SessionState& session) {
  bool changed = false;
  if (loadedScope_ && !text::canonicallyEqual(*loadedScope_, session.sourceScope)) {
    // Another provider source: nothing held so far belongs to this session.
    finishPlaybackAnalytics("closed", false);
    generation_ = UUID::random();
    selection_ = UUID::random();
    inspection_ = UUID::random();
    loadTask_.cancel();
    clearScopedState();
    setShowSearch(false);
    catalogRevision_ = UUID::random();
    changed = true;
  }
  if (!session_ || !text::canonicallyEqual(session_->account.id, session.account.id)) {
    setActiveViewerID(savedViewer(environment_.defaults.get(), session.account.id));
  }
  loadedScope_ = session.sourceScope;
  setSession(session);
  // An account that may not play has only its account page.
  if (!session.account.canPlay) setRoute(AppRoute::account);
  return changed;
}

void AppStore::startLoading() {
  start_trace::mark("catalogue load begins");
  const QPointer<AppStore> self(this);
  // Begun at once: the catalogue calls reach the repository within this event, so it works
  // while the screens the new session brings are built.
  loadTask_ = SharedTask<void>::startNow([self](std::stop_token stop) -> QCoro::Task<void> {
    if (!self) co_return;
    co_await self->loadCatalogs(false, std::move(stop));
  });
  // Shown while those loads run (which have begun by now).
  showStoredHomePage();
}

void AppStore::finishStartup() {
  if (session_ && session_->account.canPlay) {
    // A load that still runs for this scope is kept: cancelling it and starting another would
    // find its kinds still loading, so the new load would do nothing and the old one would
    // end cancelled with nothing loaded.
    if (loadingKinds_.empty()) {
      loadTask_.cancel();
      startLoading();
    }
  } else {
    loadTask_.cancel();
    setRoute(AppRoute::account);
    setInitialLoading(false);
  }
  refreshTask_.cancel();
  const QPointer<AppStore> self(this);
  refreshTask_ = SharedTask<void>::start(
      [self](std::stop_token stop) { return refreshLoop(self, std::move(stop)); });
}

void AppStore::signedIn(const SessionState& session, int epoch) {
  qCInfo(accessLog(), "Signed in: the account's screens follow");
  setRoute(AppRoute::home);
  apply(session);
  setShowWelcome(welcomeDue(session));
  finishStartup();
  sendEvent("login", epoch);
}

QCoro::Task<void> AppStore::refreshLoop(QPointer<AppStore> self, std::stop_token stop) {
  if (!self) co_return;
  const auto clock = self->environment_.clock;
  for (;;) {
    if (stop.stop_requested()) co_return;
    try {
      co_await sleepFor(*clock, kRefreshIntervalSeconds, stop);
    } catch (const CancellationError&) {
      co_return;
    }
    if (stop.stop_requested() || !self) co_return;
    co_await self->refreshSession();
    if (!self) co_return;
    if (self->route_ == AppRoute::home && !self->playback_) {
      co_await self->refreshContinueWatching();
    }
  }
}

QCoro::Task<void> AppStore::refreshSession() {
  const QPointer<AppStore> self(this);
  const UUID generation = generation_;
  const auto repository = repository_;
  auto [fresh, failure] = co_await captured(repository->refreshSession());
  if (!self) co_return;
  if (failure) {
    co_await refreshFailed(std::move(failure), generation);
    co_return;
  }
  if (generation_ != generation) co_return;

  if (apply(*fresh)) {
    // apply() cancelled the load of the old scope.
    if (fresh->account.canPlay) startLoading();
    co_return;
  }
  if (!fresh->account.canPlay) {
    // The access lapsed. A running playback ends with the reason; with nothing playing the
    // account route (set by apply) says enough.
    if (playback_) {
      closePlayback();
      setNotice(userMessage(std::make_exception_ptr(VelmoraError(VelmoraError::accessExpired))));
    }
    co_return;
  }
  if (!playback_) co_return;

  // Renew the running stream's expiry without reopening it.
  const PlaybackRequest old = *playback_;
  std::optional<PlaybackRequest> renewed;
  try {
    auto call = repository->playback(old.item);
    renewed = co_await call;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (failure) {
    co_await refreshFailed(std::move(failure), generation);
    co_return;
  }
  if (generation_ != generation) co_return;
  if (!playback_ || playback_->item.key() != old.item.key()) co_return;
  if (!text::canonicallyEqual(renewed->scope, old.scope)) {
    closePlayback();
    co_return;
  }
  PlaybackRequest next = old;
  next.expiresAt = renewed->expiresAt;
  next.episodes.clear();  // the episodes live with the playback operations, never in a request
  setPlayback(std::move(next));
}

QCoro::Task<void> AppStore::refreshFailed(std::exception_ptr error, UUID generation) {
  if (generation_ != generation || error_cases::isCancellation(error)) co_return;
  const auto which = error_cases::velmoraCase(error);
  if (which == VelmoraError::authentication) {
    const QPointer<AppStore> self(this);
    co_await signOut();
    if (!self) co_return;
    setError(userMessage(error));
  } else if (which == VelmoraError::accessExpired || which == VelmoraError::staleSource) {
    closePlayback();
  }
  // Anything else (network, invalid data): the next pass tries again.
}

QCoro::Task<void> AppStore::signOut() {
  if (signingOut_) co_return;
  signingOut_ = true;
  const QPointer<AppStore> self(this);
  const auto repository = repository_;

  setShowPackages(false);
  purchases()->reset();
  setSigningIn(true);
  abandonStartup();
  setNeedsAccountReload(false);
  resetEmailFlow();
  finishPlaybackAnalytics("closed", false);
  sendEvent("logout", std::nullopt);
  generation_ = UUID::random();
  selection_ = UUID::random();
  inspection_ = UUID::random();
  loadTask_.cancel();
  refreshTask_.cancel();
  clearScopedState();
  setActiveViewerID(std::nullopt);
  setSession(std::nullopt);
  loadedScope_.reset();
  catalogRevision_ = UUID::random();
  setShowWelcome(false);
  setShowSearch(false);
  setNotice(std::nullopt);
  setInitialLoading(false);
  setError(std::nullopt);

  // The repository must never restore a session behind the logout.
  if (const auto pending = cancelRestoreTask_) {
    try {
      co_await pending.wait();
    } catch (...) {
      // Asking to cancel does not fail; whatever happened, the logout follows.
    }
  }
  {
    auto call = repository->logout();
    co_await call;
  }
  if (!self) co_return;
  signingOut_ = false;
  setSigningIn(false);
}

}  // namespace velmora
