#include "app/state/app_store.h"

namespace velmora {

AppStore::AppStore(std::shared_ptr<VelmoraRepositoryProtocol> repository,
                   AppStoreEnvironment environment, bool fixtureMode, QObject* parent)
    : QObject(parent),
      repository_(std::move(repository)),
      environment_(std::move(environment).completed()),
      links_(environment_.webBaseURL, environment_.openURL),
      fixtureMode_(fixtureMode) {}

AppStore::~AppStore() = default;

void AppStore::setShowSearch(bool value) {
  showSearch_ = value;
}
void AppStore::setShowPackages(bool value) {
  showPackages_ = value;
}
void AppStore::setNotice(std::optional<std::string> text) {
  notice_ = std::move(text);
}
void AppStore::setPlayback(std::optional<PlaybackRequest> request) {
  playback_ = std::move(request);
}
void AppStore::start() {}
void AppStore::abandonStartup() {}
bool AppStore::apply(const SessionState&) {
  return false;
}
void AppStore::finishStartup() {}
void AppStore::signedIn(const SessionState&, int) {}
QCoro::Task<void> AppStore::refreshSession() {
  co_return;
}
QCoro::Task<void> AppStore::signOut() {
  co_return;
}
QCoro::Task<void> AppStore::perform(EmailAction) {
  co_return;
}
void AppStore::resetEmailFlow() {}
void AppStore::select(AppRoute) {}
void AppStore::closePlayback() {}
void AppStore::openServiceLink(const QString&) const {}
void AppStore::openContactPage() const {}
void AppStore::selectRoute(const QString&) {}
QString AppStore::routeTitle(const QString&) const {
  return {};
}
void AppStore::requestEmailCode(const QString&, bool) {}
void AppStore::verifyEmailCode(const QString&) {}
void AppStore::verifyEmailCodeAndRegister(const QString&, const QString&, const QString&,
                                          const QString&) {}
void AppStore::completeRegistration(const QString&, const QString&, const QString&) {}
void AppStore::signInWithPassword(const QString&, const QString&) {}
void AppStore::retryAccountLoad() {}
void AppStore::requestSignOut() {}
void AppStore::requestSessionRefresh() {}
void AppStore::dismissNotice() {}
QString AppStore::trialStatus() const {
  return QStringLiteral("none");
}
QString AppStore::trialCountdownText() const {
  return {};
}
qint64 AppStore::trialRemainingSeconds() const {
  return 0;
}
QString AppStore::routeName() const {
  return QString::fromUtf8(rawValue(route_).data());
}
QStringList AppStore::routeNames() const {
  return {};
}
QString AppStore::accountID() const {
  return {};
}
QString AppStore::accountCodeSuffix() const {
  return {};
}
QString AppStore::accountPackageTitle() const {
  return {};
}
QString AppStore::accountMessage() const {
  return {};
}
QDateTime AppStore::accountExpiresAt() const {
  return {};
}
QString AppStore::activeViewerIDText() const {
  return {};
}
QString AppStore::emailMaskedAddress() const {
  return {};
}
QDateTime AppStore::emailCodeExpiresAt() const {
  return {};
}
QDateTime AppStore::emailResendAt() const {
  return {};
}
QString AppStore::errorText() const {
  return {};
}
QString AppStore::noticeText() const {
  return {};
}
QString AppStore::contactPage() const {
  return {};
}

}  // namespace velmora
