#include "core/repository/velmora_repository.h"

#include <QMetaObject>

#include <coroutine>
#include <utility>

#include "core/model/velmora_error.h"
#include "core/platform/logging.h"

namespace velmora {

namespace {

// A call whose work is not built yet: it says so in the log and fails as a lost connection
// would, so the screens show their usual retry message.
template <typename T>
QCoro::Task<T> notAvailable(const char* call) {
  qCCritical(repositoryLog) << call << "is not available yet";
  throw VelmoraError(VelmoraError::network);
  co_await std::suspend_never{};  // a coroutine, so the error reaches the awaiting caller
}

}  // namespace

VelmoraRepository::VelmoraRepository(RepositoryConfiguration configuration) {
  // The actor and its HTTP client belong to the executor's thread: build them there.
  QMetaObject::invokeMethod(
      executor_.context(),
      [this, &configuration] {
        actor_ = std::make_unique<RepositoryActor>(std::move(configuration));
      },
      Qt::BlockingQueuedConnection);
}

VelmoraRepository::~VelmoraRepository() {
  // The one lifetime rule of every repository task: the actor goes only after the executor's
  // loop has ended for good, on the executor's thread. Whatever would resume an operation from
  // then on (an aborted exchange, a worker's result, a stop request, a pairing timer) queues an
  // event that is never delivered, so no task ever meets freed state; tasks still suspended
  // are dropped unfinished.
  executor_.stop([this] { actor_.reset(); });
}

// ---- Session ----

// GCC 12 releases twice what a lambda owns when the lambda is a temporary inside a co_await
// expression: each call below is named before it is handed to run().

QCoro::Task<std::optional<SessionState>> VelmoraRepository::restore(std::stop_token stop) {
  auto call = [this, stop = std::move(stop)]() -> QCoro::Task<std::optional<SessionState>> {
    co_return co_await actor_->restore(stop);
  };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<void> VelmoraRepository::cancelPendingRestore() {
  auto call = [this] { actor_->cancelPendingRestore(); };
  co_await executor_.run(std::move(call));
}

QCoro::Task<SessionState> VelmoraRepository::refreshSession(std::stop_token stop) {
  auto call = [this, stop = std::move(stop)]() -> QCoro::Task<SessionState> {
    co_return co_await actor_->refreshSession(stop);
  };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<void> VelmoraRepository::logout() {
  auto call = [this]() -> QCoro::Task<void> { co_await actor_->logout(); };
  co_await executor_.run(std::move(call));
}

// ---- Catalogues and details ----

QCoro::Task<Catalog> VelmoraRepository::catalog(MediaKind kind, bool force, std::stop_token stop) {
  auto call = [this, kind, force, stop = std::move(stop)]() -> QCoro::Task<Catalog> {
    co_return co_await actor_->catalog(kind, force, stop);
  };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<SeriesDetail> VelmoraRepository::seriesDetail(CatalogItem series,
                                                          std::stop_token stop) {
  auto call = [this, series = std::move(series),
               stop = std::move(stop)]() -> QCoro::Task<SeriesDetail> {
    co_return co_await actor_->seriesDetail(series, stop);
  };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<CatalogItem> VelmoraRepository::movieInformation(CatalogItem movie,
                                                             std::stop_token stop) {
  auto call = [this, movie = std::move(movie),
               stop = std::move(stop)]() -> QCoro::Task<CatalogItem> {
    co_return co_await actor_->movieInformation(movie, stop);
  };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<std::vector<Programme>> VelmoraRepository::epg(CatalogItem channel,
                                                           std::stop_token stop) {
  auto call = [this, channel = std::move(channel),
               stop = std::move(stop)]() -> QCoro::Task<std::vector<Programme>> {
    co_return co_await actor_->epg(channel, stop);
  };
  co_return co_await executor_.run(std::move(call));
}

// ---- Device pairing ----

QCoro::Task<DeviceLoginPresentation> VelmoraRepository::startDeviceLogin(std::stop_token stop) {
  auto call = [this, stop = std::move(stop)]() -> QCoro::Task<DeviceLoginPresentation> {
    co_return co_await actor_->startDeviceLogin(stop);
  };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<DeviceLoginStatus> VelmoraRepository::pollDeviceLogin(std::stop_token stop) {
  auto call = [this, stop = std::move(stop)]() -> QCoro::Task<DeviceLoginStatus> {
    co_return co_await actor_->pollDeviceLogin(stop);
  };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<bool> VelmoraRepository::hasDeviceLoginSession() {
  auto call = [this] { return actor_->hasDeviceLoginSession(); };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<std::int64_t> VelmoraRepository::deviceLoginInterval() {
  auto call = [this] { return actor_->deviceLoginInterval(); };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<void> VelmoraRepository::acknowledgeDeviceLogin() {
  auto call = [this]() -> QCoro::Task<void> { co_await actor_->acknowledgeDeviceLogin(); };
  co_await executor_.run(std::move(call));
}

QCoro::Task<void> VelmoraRepository::cancelDeviceLogin() {
  auto call = [this]() -> QCoro::Task<void> { co_await actor_->cancelDeviceLogin(); };
  co_await executor_.run(std::move(call));
}

// ---- E-mail sign-in ----

QCoro::Task<EmailChallenge> VelmoraRepository::requestEmailCode(std::string email,
                                                                bool registering,
                                                                std::stop_token stop) {
  auto call = [this, email = std::move(email), registering,
               stop = std::move(stop)]() -> QCoro::Task<EmailChallenge> {
    co_return co_await actor_->requestEmailCode(email, registering, stop);
  };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<EmailVerification> VelmoraRepository::verifyEmailCode(EmailChallenge challenge,
                                                                  std::string code,
                                                                  std::stop_token stop) {
  auto call = [this, challenge = std::move(challenge), code = std::move(code),
               stop = std::move(stop)]() -> QCoro::Task<EmailVerification> {
    co_return co_await actor_->verifyEmailCode(challenge, code, stop);
  };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<SessionState> VelmoraRepository::completeEmailRegistration(std::string token,
                                                                       std::string firstName,
                                                                       std::string lastName,
                                                                       std::string password,
                                                                       std::stop_token stop) {
  auto call = [this, token = std::move(token), firstName = std::move(firstName),
               lastName = std::move(lastName), password = std::move(password),
               stop = std::move(stop)]() -> QCoro::Task<SessionState> {
    co_return co_await actor_->completeEmailRegistration(token, firstName, lastName, password,
                                                         stop);
  };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<SessionState> VelmoraRepository::login(std::string email, std::string password,
                                                   std::stop_token stop) {
  auto call = [this, email = std::move(email), password = std::move(password),
               stop = std::move(stop)]() -> QCoro::Task<SessionState> {
    co_return co_await actor_->login(email, password, stop);
  };
  co_return co_await executor_.run(std::move(call));
}

// ---- Account details and viewer profiles ----

QCoro::Task<AccountDetails> VelmoraRepository::setInitialPassword(std::string password,
                                                                  std::stop_token stop) {
  auto call = [this, password = std::move(password),
               stop = std::move(stop)]() -> QCoro::Task<AccountDetails> {
    co_return co_await actor_->setInitialPassword(password, stop);
  };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<AccountDetails> VelmoraRepository::accountDetails(std::stop_token stop) {
  auto call = [this, stop = std::move(stop)]() -> QCoro::Task<AccountDetails> {
    co_return co_await actor_->accountDetails(stop);
  };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<AccountDetails> VelmoraRepository::updateContact(std::string firstName,
                                                             std::string lastName,
                                                             std::string phone,
                                                             std::stop_token stop) {
  auto call = [this, firstName = std::move(firstName), lastName = std::move(lastName),
               phone = std::move(phone), stop = std::move(stop)]() -> QCoro::Task<AccountDetails> {
    co_return co_await actor_->updateContact(firstName, lastName, phone, stop);
  };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<AccountDetails> VelmoraRepository::saveViewer(UUID id, std::string name,
                                                          std::stop_token stop) {
  auto call = [this, id, name = std::move(name),
               stop = std::move(stop)]() -> QCoro::Task<AccountDetails> {
    co_return co_await actor_->saveViewer(id, name, stop);
  };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<void> VelmoraRepository::selectViewer(std::optional<UUID> viewer,
                                                  std::string accountID) {
  auto call = [this, viewer, accountID = std::move(accountID)] {
    actor_->selectViewer(viewer, accountID);
  };
  co_await executor_.run(std::move(call));
}

// ---- Calls that the sign-in, account, catalogue, library and billing work fills in ----

QCoro::Task<StripePlanCatalog> VelmoraRepository::stripePlans(std::stop_token) {
  return notAvailable<StripePlanCatalog>("stripePlans");
}

QCoro::Task<StripeCheckout> VelmoraRepository::startStripeCheckout(std::string, UUID,
                                                                   std::stop_token) {
  return notAvailable<StripeCheckout>("startStripeCheckout");
}

QCoro::Task<StripePaymentStatus> VelmoraRepository::stripeCheckoutStatus(UUID, std::stop_token) {
  return notAvailable<StripePaymentStatus>("stripeCheckoutStatus");
}




// ---- Personal library, playback and progress ----

QCoro::Task<PersonalLibrary> VelmoraRepository::library(bool force, std::stop_token stop) {
  auto call = [this, force, stop = std::move(stop)]() -> QCoro::Task<PersonalLibrary> {
    co_return co_await actor_->library(force, stop);
  };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<PersonalLibrary> VelmoraRepository::setFavorite(CatalogItem item, bool favorited,
                                                            std::stop_token stop) {
  auto call = [this, item = std::move(item), favorited,
               stop = std::move(stop)]() -> QCoro::Task<PersonalLibrary> {
    co_return co_await actor_->setFavorite(item, favorited, stop);
  };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<void> VelmoraRepository::markWatched(CatalogItem item) {
  auto call = [this, item = std::move(item)]() -> QCoro::Task<void> {
    co_await actor_->markWatched(item);
  };
  co_await executor_.run(std::move(call));
}

QCoro::Task<PlaybackRequest> VelmoraRepository::playback(CatalogItem item, std::stop_token stop) {
  auto call = [this, item = std::move(item),
               stop = std::move(stop)]() -> QCoro::Task<PlaybackRequest> {
    co_return co_await actor_->playback(item, stop);
  };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<std::vector<CatalogItem>> VelmoraRepository::recentPlayback(std::stop_token stop) {
  auto call = [this, stop = std::move(stop)]() -> QCoro::Task<std::vector<CatalogItem>> {
    co_return co_await actor_->recentPlayback(stop);
  };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<void> VelmoraRepository::sendPlaybackMetric(MediaKind kind,
                                                        std::optional<std::int64_t> startup,
                                                        std::optional<std::int64_t> engine,
                                                        std::optional<std::int64_t> stall) {
  auto call = [this, kind, startup, engine, stall]() -> QCoro::Task<void> {
    co_await actor_->sendPlaybackMetric(kind, startup, engine, stall);
  };
  co_await executor_.run(std::move(call));
}

QCoro::Task<void> VelmoraRepository::saveProgress(CatalogItem item, double seconds,
                                                  double duration) {
  auto call = [this, item = std::move(item), seconds, duration]() -> QCoro::Task<void> {
    co_await actor_->saveProgress(item, seconds, duration);
  };
  co_await executor_.run(std::move(call));
}

// ---- The welcome offer ----

QCoro::Task<SessionState> VelmoraRepository::acknowledgeWelcome(std::stop_token stop) {
  return chooseWelcome(false, std::move(stop));
}

QCoro::Task<SessionState> VelmoraRepository::chooseWelcome(bool monthly, std::stop_token stop) {
  auto call = [this, monthly, stop = std::move(stop)]() -> QCoro::Task<SessionState> {
    co_return co_await actor_->chooseWelcome(monthly, stop);
  };
  co_return co_await executor_.run(std::move(call));
}

}  // namespace velmora
