/*
 * Builds and tears down the application's state object, guards the writes to its fields, and
 * translates between QML's Qt types and the typed C++ state. Calls from QML arrive as QString,
 * become std::string or an AppRoute, and go on to typed operations such as select(), perform() or
 * loadCatalogs(). The coroutines among these are started detached, so their outcome reaches QML
 * through fields and signals rather than a return value. The setters store first and signal
 * second, so a reader called from a signal handler already sees the new value.
 */
#include "app/state/app_store.h"

#include <QCoreApplication>
#include <QTimeZone>

#include "core/async/detached.h"
#include "core/model/date.h"
#include "core/model/trial_countdown.h"

namespace velmora {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString qText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Goes from seconds to whole milliseconds, dropping any smaller fraction: 1.2345 s becomes 1234
// ms. The result is fixed to UTC, so it does not depend on the machine's time zone; a view that
// wants local time has to convert it.
QDateTime qDate(Date date) {
  return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(unixSecondsFromDate(date) * 1000.0),
                                        QTimeZone::utc());
}

// How long quitting waits for the last position saves.
constexpr double kQuitSaveSeconds = 2;

// The repository is taken by value, so the coroutine's frame shares ownership of it until the call
// has ended, even when the application lets go of its own pointer meanwhile.
QCoro::Task<void> sendMetric(std::shared_ptr<VelmoraRepositoryProtocol> repository, MediaKind kind,
                             std::optional<std::int64_t> startup,
                             std::optional<std::int64_t> engine,
                             std::optional<std::int64_t> stall) {
  auto call = repository->sendPlaybackMetric(kind, startup, engine, stall);
  co_await call;
}

}  // namespace

// Members are initialised in the order the class declares them, not in the order of this list.
// links_ reads environment_, so environment_ must stay declared before it.
AppStore::AppStore(std::shared_ptr<VelmoraRepositoryProtocol> repository,
                   AppStoreEnvironment environment, bool fixtureMode, QObject* parent)
    : QObject(parent),
      repository_(std::move(repository)),
      environment_(std::move(environment).completed()),
      links_(environment_.webBaseURL, environment_.openURL),
      fixtureMode_(fixtureMode) {
  if (!fixtureMode_) {
    // The player's timings reach the service through the repository, only while signed in.
    // The process-wide facade outlives the store: held weakly, the repository (and its thread)
    // still ends with the application rather than among the process's static objects.
    const QPointer<AppStore> self(this);
    const std::weak_ptr<VelmoraRepositoryProtocol> weakRepository = repository_;
    environment_.analytics->setMetricBridge(
        [self, weakRepository](MediaKind kind, std::optional<std::int64_t> startup,
                               std::optional<std::int64_t> engine,
                               std::optional<std::int64_t> stall) {
          // Locked for this one report only. The store is tested before its session_ is read, as
          // the bridge can be called after the store is gone; without a store, a session or a
          // repository the timing is dropped.
          const auto repository = weakRepository.lock();
          if (!self || !self->session_ || !repository) return;
          detach(sendMetric(repository, kind, startup, engine, stall));
        });
  }
  // The model pointers start as null and QML reads them through CONSTANT properties, which
  // announce no later change, so they have to be set before the constructor returns.
  connectListModels();
  connectDiscovery();
  // There may be no application object, and then no quit hook is installed. With `this` as the
  // connection's context, Qt removes the connection when the store is destroyed.
  if (auto* application = QCoreApplication::instance()) {
    connect(application, &QCoreApplication::aboutToQuit, this,
            [this] { saveProgressBeforeQuit(kQuitSaveSeconds); });
  }
}

AppStore::~AppStore() {
  // The bodies hold the store by QPointer and end at their next check; cancelling them makes
  // their sleeps and repository calls stop early.
  for (const auto* task : {&refreshTask_, &loadTask_, &startupTask_, &startupTimeout_,
                           &presentationTask_, &firstHomeTask_, &searchTask_}) {
    task->cancel();
  }
  // These tasks live in a map keyed by route, so the list above cannot name them.
  for (const auto& [route, task] : aheadTasks_) task.cancel();
  // The restore's repository call starts before the start-up task has a token, so cancelling
  // startupTask_ does not reach it; it listens to this stop source instead.
  restoreStop_.request_stop();
}

// --- Setters ---------------------------------------------------------------------------------

void AppStore::setRoute(AppRoute route) {
  // An equal value ends here without a signal. The setters below follow the same pattern, which
  // also stops a two-way binding from echoing its own write back and forth.
  if (route_ == route) return;
  route_ = route;
  Q_EMIT routeChanged();
}

void AppStore::setSession(std::optional<SessionState> session) {
  if (session_ == session) return;
  session_ = std::move(session);
  Q_EMIT sessionChanged();
}

void AppStore::setActiveViewerID(std::optional<UUID> viewer) {
  if (activeViewerID_ == viewer) return;
  activeViewerID_ = viewer;
  Q_EMIT activeViewerIDChanged();
}

void AppStore::setShowWelcome(bool value) {
  if (showWelcome_ == value) return;
  showWelcome_ = value;
  Q_EMIT showWelcomeChanged();
}

void AppStore::setInitialLoading(bool value) {
  if (initialLoading_ == value) return;
  initialLoading_ = value;
  Q_EMIT initialLoadingChanged();
}

void AppStore::setRestoringSession(bool value) {
  if (restoringSession_ == value) return;
  restoringSession_ = value;
  Q_EMIT restoringSessionChanged();
}

void AppStore::setSigningIn(bool value) {
  if (signingIn_ == value) return;
  signingIn_ = value;
  Q_EMIT signingInChanged();
}

// The challenge and the registration token share emailFlowChanged. A step that changes both
// signals twice, and handlers of the first signal see the other field still at its old value.
void AppStore::setEmailChallenge(std::optional<EmailChallenge> challenge) {
  if (emailChallenge_ == challenge) return;
  emailChallenge_ = std::move(challenge);
  Q_EMIT emailFlowChanged();
}

void AppStore::setEmailRegistrationToken(std::optional<std::string> token) {
  if (emailRegistrationToken_ == token) return;
  emailRegistrationToken_ = std::move(token);
  Q_EMIT emailFlowChanged();
}

void AppStore::setNeedsAccountReload(bool value) {
  if (needsAccountReload_ == value) return;
  needsAccountReload_ = value;
  Q_EMIT needsAccountReloadChanged();
}

// The same text set twice in a row signals once. A repeated failure is announced again only if the
// error was cleared in between, as reloadCatalogs() does before a new load.
void AppStore::setError(std::optional<std::string> text) {
  if (error_ == text) return;
  error_ = std::move(text);
  Q_EMIT errorChanged();
}

void AppStore::setNotice(std::optional<std::string> text) {
  if (notice_ == text) return;
  notice_ = std::move(text);
  Q_EMIT noticeChanged();
}

void AppStore::setShowSearch(bool value) {
  if (showSearch_ == value) return;
  showSearch_ = value;
  Q_EMIT showSearchChanged();
}

void AppStore::setShowPackages(bool value) {
  if (showPackages_ == value) return;
  showPackages_ = value;
  Q_EMIT showPackagesChanged();
}

// Shares playbackChanged with setPlayback(), so bindings on `playing` are read again here too.
void AppStore::setPreparingPlayback(bool value) {
  if (preparingPlayback_ == value) return;
  preparingPlayback_ = value;
  Q_EMIT playbackChanged();
}

void AppStore::setPlayback(std::optional<PlaybackRequest> request) {
  // A request is not comparable; every write counts as a change.
  if (!playback_ && !request) return;
  playback_ = std::move(request);
  Q_EMIT playbackChanged();
}

// --- Analytics -------------------------------------------------------------------------------

void AppStore::sendEvent(std::string_view name, std::optional<int> epoch) const {
  environment_.analytics->event(name, {}, epoch);
}

// Read when an attempt begins and handed to sendEvent() when it ends, as for the "login" event, so
// that the event counts under the consent epoch of its start.
int AppStore::consentEpoch() const {
  return environment_.analytics->epoch();
}

// --- Service links ---------------------------------------------------------------------------

void AppStore::openServiceLink(const QString& url) const {
  links_.open(url.toStdString());
}

void AppStore::openContactPage() const {
  links_.open(links_.contactPage());
}

QString AppStore::contactPage() const {
  return qText(links_.contactPage());
}

// --- QML entry points ------------------------------------------------------------------------

void AppStore::selectRoute(const QString& route) {
  // A text that names no route is ignored and the current route stays. A known one, such as
  // "live", goes through select() rather than setRoute(), so the rule about accounts that may not
  // play still applies.
  if (const auto parsed = appRouteFromRawValue(route.toStdString())) select(*parsed);
}

QString AppStore::routeTitle(const QString& route) const {
  const auto parsed = appRouteFromRawValue(route.toStdString());
  return parsed ? qText(title(*parsed)) : QString();
}

void AppStore::requestEmailCode(const QString& email, bool registering) {
  // perform() publishes every outcome on the fields and does not throw, so nothing is lost by
  // detaching it. The other e-mail steps below rely on the same.
  detach(perform({EmailAction::Request{email.toStdString(), registering}}));
}

void AppStore::verifyEmailCode(const QString& code) {
  if (!emailChallenge_) return;
  // The empty last argument means a code check without registration details;
  // verifyEmailCodeAndRegister() sends them in the same step.
  detach(perform({EmailAction::Verify{*emailChallenge_, code.toStdString(), std::nullopt}}));
}

void AppStore::verifyEmailCodeAndRegister(const QString& code, const QString& firstName,
                                          const QString& lastName, const QString& password) {
  if (!emailChallenge_) return;
  RegistrationDetails details{firstName.toStdString(), lastName.toStdString(),
                              password.toStdString()};
  detach(perform({EmailAction::Verify{*emailChallenge_, code.toStdString(), std::move(details)}}));
}

void AppStore::completeRegistration(const QString& firstName, const QString& lastName,
                                    const QString& password) {
  // This step depends on the registration token, not on the e-mail challenge, and does nothing
  // before a token has been stored.
  if (!emailRegistrationToken_) return;
  detach(perform({EmailAction::Complete{*emailRegistrationToken_, firstName.toStdString(),
                                        lastName.toStdString(), password.toStdString()}}));
}

void AppStore::signInWithPassword(const QString& email, const QString& password) {
  detach(perform({EmailAction::Password{email.toStdString(), password.toStdString()}}));
}

void AppStore::retryAccountLoad() {
  detach(perform({EmailAction::Retry{}}));
}

void AppStore::requestSignOut() {
  detach(signOut());
}

void AppStore::requestSessionRefresh() {
  detach(refreshSession());
}

void AppStore::reloadCatalogs() {
  // Trying again dismisses the last failure's text; a new failure brings its own. A load that
  // runs already is not restarted, so its failure text stays.
  if (session_ && session_->account.canPlay && loadingKinds_.empty()) setError(std::nullopt);
  // loadCatalogs() applies the same conditions as the line above: with a load running or an
  // account that may not play, this call changes nothing.
  detach(loadCatalogs(true));
}

void AppStore::setSearchText(const QString& text) {
  setQuery(text.toStdString());
}

void AppStore::chooseCategory(const QString& id, const QString& title) {
  selectCategory(id.toStdString(), title.toStdString());
}

void AppStore::chooseCountry(const QString& country) {
  selectCountry(country.toStdString());
}

void AppStore::choosePage(int page) {
  setPage(page);
}

void AppStore::chooseWelcomeOffer(bool monthly) {
  // The lambda captures nothing on purpose. Its closure is gone once this method returns, while
  // the coroutine may still be suspended; parameters are kept in the coroutine's frame, captures
  // would dangle.
  auto choose = [](QPointer<AppStore> self, bool monthly) -> QCoro::Task<void> {
    if (!self) co_return;
    auto call = self->chooseWelcome(monthly);
    // The store can be destroyed during this wait, so `self` is tested again before it is used.
    const bool applied = co_await call;
    // The monthly offer goes on to the packages sheet.
    if (self && applied && monthly) self->openPackages();
  };
  detach(choose(QPointer<AppStore>(this), monthly));
}

void AppStore::dismissNotice() {
  setNotice(std::nullopt);
}

// This and the two methods below read the trial clock on each call and have no change signal, so a
// view showing a running countdown has to call them again. Each takes its own reading, so the
// status and the seconds can differ slightly around a boundary.
QString AppStore::trialStatus() const {
  if (!session_) return QStringLiteral("none");
  return qText(rawValue(session_->account.trialCountdown.status(environment_.trialClock())));
}

QString AppStore::trialCountdownText() const {
  if (!session_) return {};
  return qText(session_->account.trialCountdown.text(environment_.trialClock()));
}

qint64 AppStore::trialRemainingSeconds() const {
  if (!session_) return 0;
  return session_->account.trialCountdown.remainingSeconds(environment_.trialClock());
}

// --- QML property readers --------------------------------------------------------------------

QString AppStore::routeName() const {
  return qText(rawValue(route_));
}

QStringList AppStore::routeNames() const {
  QStringList names;
  // The order is that of kAllAppRoutes. A route added to the enum but not to that array would not
  // appear in this list.
  for (const AppRoute route : kAllAppRoutes) names.append(qText(rawValue(route)));
  return names;
}

QString AppStore::accountID() const {
  return session_ ? qText(session_->account.id) : QString();
}

QString AppStore::accountCodeSuffix() const {
  return session_ ? qText(session_->account.codeSuffix) : QString();
}

QString AppStore::accountPackageTitle() const {
  return session_ ? qText(session_->account.packageTitle) : QString();
}

QString AppStore::accountMessage() const {
  return session_ ? qText(session_->account.message) : QString();
}

// Invalid in two cases, no session or an account without an end date; hasSession tells them apart.
QDateTime AppStore::accountExpiresAt() const {
  if (!session_ || !session_->account.expiresAt) return {};
  return qDate(*session_->account.expiresAt);
}

QString AppStore::activeViewerIDText() const {
  return activeViewerID_ ? qText(activeViewerID_->upperString()) : QString();
}

QString AppStore::emailMaskedAddress() const {
  return emailChallenge_ ? qText(emailChallenge_->maskedEmail) : QString();
}

QDateTime AppStore::emailCodeExpiresAt() const {
  return emailChallenge_ ? qDate(emailChallenge_->expiresAt) : QDateTime();
}

QDateTime AppStore::emailResendAt() const {
  return emailChallenge_ ? qDate(emailChallenge_->resendAt) : QDateTime();
}

// A missing error and an empty error text look the same to QML, so a failure needs a non-empty
// text to be seen.
QString AppStore::errorText() const {
  return error_ ? qText(*error_) : QString();
}

QString AppStore::noticeText() const {
  return notice_ ? qText(*notice_) : QString();
}

QString AppStore::catalogRevisionText() const {
  return qText(catalogRevision_.upperString());
}

QString AppStore::playbackRevisionText() const {
  return qText(playbackRevision_.upperString());
}

}  // namespace velmora
