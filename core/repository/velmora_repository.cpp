/*
 * Carries repository calls from the caller's thread to the actor, which is built, used and
 * destroyed on the executor's thread. Coroutine methods of the actor go through onActor(), while
 * plain ones are wrapped in a lambda for executor_.run(), and the caller gets a task for the
 * result. The constructor queues the building of the actor first, so later calls find it in place.
 * The actor's state is shared by all these calls and has no lock here; it relies on staying on
 * that one thread.
 */
#include "core/repository/velmora_repository.h"

#include <QMetaObject>

#include <utility>

#include "core/async/worker.h"
#include "core/lineup/live_lineup.h"
#include "core/repository/catalogue_read_ahead.h"
#include "core/repository/remembered_source.h"

namespace velmora {

// On return actor_ may still be null. Code on the caller's thread must therefore not touch it
// directly, but queue its work behind the job posted here.
VelmoraRepository::VelmoraRepository(RepositoryConfiguration configuration) {
  // Begun here, on the caller's thread, so the workers read while the actor is still being
  // built and the caller goes on (the window, the restore).
  CatalogueReadAhead ahead;
  // The clock is tested because it is dereferenced just below. When the reads are skipped, the
  // actor still adopts the default-constructed read-ahead. This block has to come before the
  // lambda, which moves the configuration away.
  if (configuration.readCataloguesAhead && configuration.wallClock) {
    const MetadataCache cache(configuration.cacheRoot);
    ahead = CatalogueReadAhead::start(cache, rememberedSourcePath(cache.root()),
                                      configuration.wallClock->now(),
                                      configuration.catalogueReadsAfterHomePage);
  }
  // The actor and its HTTP client belong to the executor's thread: build them there. The
  // caller does not wait for that (the client's TLS set-up reads the system's trust store):
  // every call reaches the actor through the same thread's queue, after this.
  QMetaObject::invokeMethod(
      executor_.context(),
      [this, configuration = std::move(configuration), ahead = std::move(ahead)]() mutable {
        // Building the actor and handing it the read-ahead happen in one job, so no queued call
        // can run between the two and miss the reads already begun.
        actor_ = std::make_unique<RepositoryActor>(std::move(configuration));
        actor_->catalogArea().adoptReadAhead(std::move(ahead));
      },
      Qt::QueuedConnection);
}

// The executor is stopped before the wait for memo writes, and that wait comes last so that the
// destructor does not return while a memo is still going to disk.
VelmoraRepository::~VelmoraRepository() {
  // The one lifetime rule of every repository task: the actor goes only after the executor's
  // loop has ended for good, on the executor's thread. Whatever would resume an operation from
  // then on (an aborted exchange, a worker's result, a stop request, a pairing timer) queues an
  // event that is never delivered, so no task ever meets freed state; tasks still suspended
  // are dropped unfinished.
  executor_.stop([this] { actor_.reset(); });
  // A memo still being written belongs to this repository's cache directory.
  LiveLineup::waitForMemoWrites();
}

// ---- Session ----

// The actor's coroutines cross through onActor(); the plain calls below name their lambda
// before handing it to run(), for the same GCC 12 reason.

QCoro::Task<std::optional<SessionState>> VelmoraRepository::restore(std::stop_token stop) {
  // This is not a coroutine: it returns the task made by onActor() and adds no frame of its own.
  // Its parameters end with this return, hence they are moved into the call. The other one-line
  // forwards work the same way.
  return onActor(&RepositoryActor::restore, std::move(stop));
}

QCoro::Task<void> VelmoraRepository::cancelPendingRestore() {
  auto call = [this] { actor_->cancelPendingRestore(); };
  // Waiting here means the caller resumes after the cancellation has run on the actor's thread,
  // not merely after it was queued.
  co_await executor_.run(std::move(call));
}

QCoro::Task<SessionState> VelmoraRepository::refreshSession(std::stop_token stop) {
  return onActor(&RepositoryActor::refreshSession, std::move(stop));
}

QCoro::Task<void> VelmoraRepository::logout() {
  // Without a stop token the caller has no way to ask for a sign-out to be given up halfway.
  return onActor(&RepositoryActor::logout);
}

// ---- Catalogues and details ----

QCoro::Task<Catalog> VelmoraRepository::catalog(MediaKind kind, bool force, std::stop_token stop) {
  return onActor(&RepositoryActor::catalog, kind, force, std::move(stop));
}

// Loads a catalogue and runs the caller's preparation over it on a worker before handing it out,
// so heavy work holds up neither the actor's thread nor the caller's. If loading throws, the
// preparation does not run.
QCoro::Task<Catalog> VelmoraRepository::preparedCatalog(MediaKind kind, bool force,
                                                        std::stop_token stop,
                                                        CatalogPreparation prepare) {
  // A lambda coroutine reads its captures from the closure object, not from its own frame, so the
  // closure must outlive the whole task. Capturing by value or move keeps it independent of this
  // function's parameters.
  auto call = [this, kind, force, stop = std::move(stop),
               prepare = std::move(prepare)]() mutable -> QCoro::Task<Catalog> {
    Catalog catalog = co_await actor_->catalog(kind, force, stop);
    // The references are to locals and captures of the suspended coroutine, which does not touch
    // the catalogue again until the worker is done.
    auto run = [&catalog, &prepare] { prepare(catalog); };
    // The stop token is not passed on here: a stop requested during the preparation does not
    // interrupt it through this call.
    co_await runOnWorker(std::move(run));
    co_return catalog;
  };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<SeriesDetail> VelmoraRepository::seriesDetail(CatalogItem series,
                                                          std::stop_token stop) {
  return onActor(&RepositoryActor::seriesDetail, std::move(series), std::move(stop));
}

QCoro::Task<CatalogItem> VelmoraRepository::movieInformation(CatalogItem movie,
                                                             std::stop_token stop) {
  return onActor(&RepositoryActor::movieInformation, std::move(movie), std::move(stop));
}

QCoro::Task<std::vector<Programme>> VelmoraRepository::epg(CatalogItem channel,
                                                           std::stop_token stop) {
  return onActor(&RepositoryActor::epg, std::move(channel), std::move(stop));
}

QCoro::Task<std::optional<StoredHomePage>> VelmoraRepository::storedHomePage(
    std::stop_token stop) {
  // An empty result is an ordinary outcome, meaning that no acceptable page was found for the
  // current source.
  return onActor(&RepositoryActor::storedHomePage, std::move(stop));
}

QCoro::Task<void> VelmoraRepository::keepHomePage(StoredHomePage page, std::string sessionScope) {
  // The task also ends normally when the page is not kept, for example because the source changed
  // since it was built, so completion does not prove a write.
  return onActor(&RepositoryActor::keepHomePage, std::move(page), std::move(sessionScope));
}

// Posts the release and returns at once, with no task to await. Calling it straight after
// construction works, since the job that builds the actor is ahead of it in the same queue.
void VelmoraRepository::releaseCatalogueReads() {
  QMetaObject::invokeMethod(
      executor_.context(), [this] { actor_->catalogArea().releaseReadAhead(); },
      Qt::QueuedConnection);
}

// ---- Device pairing ----

QCoro::Task<DeviceLoginPresentation> VelmoraRepository::startDeviceLogin(std::stop_token stop) {
  return onActor(&RepositoryActor::startDeviceLogin, std::move(stop));
}

QCoro::Task<DeviceLoginStatus> VelmoraRepository::pollDeviceLogin(std::stop_token stop) {
  return onActor(&RepositoryActor::pollDeviceLogin, std::move(stop));
}

QCoro::Task<bool> VelmoraRepository::hasDeviceLoginSession() {
  // The answer describes the moment the lambda ran; pairing may have moved on by the time the
  // caller resumes.
  auto call = [this] { return actor_->hasDeviceLoginSession(); };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<std::int64_t> VelmoraRepository::deviceLoginInterval() {
  auto call = [this] { return actor_->deviceLoginInterval(); };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<void> VelmoraRepository::acknowledgeDeviceLogin() {
  return onActor(&RepositoryActor::acknowledgeDeviceLogin);
}

QCoro::Task<void> VelmoraRepository::cancelDeviceLogin() {
  return onActor(&RepositoryActor::cancelDeviceLogin);
}

// ---- E-mail sign-in ----

QCoro::Task<EmailChallenge> VelmoraRepository::requestEmailCode(std::string email, bool registering,
                                                                std::stop_token stop) {
  return onActor(&RepositoryActor::requestEmailCode, std::move(email), registering,
                 std::move(stop));
}

QCoro::Task<EmailVerification> VelmoraRepository::verifyEmailCode(EmailChallenge challenge,
                                                                  std::string code,
                                                                  std::stop_token stop) {
  // The challenge is the value requestEmailCode() produced, handed back by the caller together
  // with the code the user typed.
  return onActor(&RepositoryActor::verifyEmailCode, std::move(challenge), std::move(code),
                 std::move(stop));
}

QCoro::Task<SessionState> VelmoraRepository::completeEmailRegistration(std::string token,
                                                                       std::string firstName,
                                                                       std::string lastName,
                                                                       std::string password,
                                                                       std::stop_token stop) {
  // Four strings in a row: swapping two of them would still compile, so their order must follow
  // the actor's method.
  return onActor(&RepositoryActor::completeEmailRegistration, std::move(token),
                 std::move(firstName), std::move(lastName), std::move(password), std::move(stop));
}

QCoro::Task<SessionState> VelmoraRepository::login(std::string email, std::string password,
                                                   std::stop_token stop) {
  return onActor(&RepositoryActor::login, std::move(email), std::move(password), std::move(stop));
}

// ---- Account details and viewer profiles ----

QCoro::Task<AccountDetails> VelmoraRepository::setInitialPassword(std::string password,
                                                                  std::stop_token stop) {
  return onActor(&RepositoryActor::setInitialPassword, std::move(password), std::move(stop));
}

QCoro::Task<AccountDetails> VelmoraRepository::accountDetails(std::stop_token stop) {
  return onActor(&RepositoryActor::accountDetails, std::move(stop));
}

QCoro::Task<AccountDetails> VelmoraRepository::updateContact(std::string firstName,
                                                             std::string lastName,
                                                             std::string phone,
                                                             std::stop_token stop) {
  return onActor(&RepositoryActor::updateContact, std::move(firstName), std::move(lastName),
                 std::move(phone), std::move(stop));
}

QCoro::Task<AccountDetails> VelmoraRepository::saveViewer(UUID id, std::string name,
                                                          std::stop_token stop) {
  return onActor(&RepositoryActor::saveViewer, std::move(id), std::move(name), std::move(stop));
}

QCoro::Task<void> VelmoraRepository::selectViewer(std::optional<UUID> viewer,
                                                  std::string accountID) {
  // The lambda owns its copy of the account ID because the session area takes a string view. The
  // view needs to last just for the call, which does not suspend.
  auto call = [this, viewer, accountID = std::move(accountID)] {
    actor_->selectViewer(viewer, accountID);
  };
  co_await executor_.run(std::move(call));
}

// ---- Personal library, playback and progress ----

QCoro::Task<PersonalLibrary> VelmoraRepository::library(bool force, std::stop_token stop) {
  return onActor(&RepositoryActor::library, force, std::move(stop));
}

QCoro::Task<PersonalLibrary> VelmoraRepository::setFavorite(CatalogItem item, bool favorited,
                                                            std::stop_token stop) {
  return onActor(&RepositoryActor::setFavorite, std::move(item), favorited, std::move(stop));
}

QCoro::Task<void> VelmoraRepository::markWatched(CatalogItem item) {
  return onActor(&RepositoryActor::markWatched, std::move(item));
}

QCoro::Task<PlaybackRequest> VelmoraRepository::playback(CatalogItem item, std::stop_token stop) {
  return onActor(&RepositoryActor::playback, std::move(item), std::move(stop));
}

QCoro::Task<std::vector<CatalogItem>> VelmoraRepository::recentPlayback(std::stop_token stop) {
  return onActor(&RepositoryActor::recentPlayback, std::move(stop));
}

QCoro::Task<void> VelmoraRepository::sendPlaybackMetric(MediaKind kind,
                                                        std::optional<std::int64_t> startup,
                                                        std::optional<std::int64_t> engine,
                                                        std::optional<std::int64_t> stall) {
  // The three optional numbers share a type, so the compiler would not notice startup, engine and
  // stall being mixed up.
  return onActor(&RepositoryActor::sendPlaybackMetric, kind, std::move(startup), std::move(engine),
                 std::move(stall));
}

QCoro::Task<void> VelmoraRepository::saveProgress(CatalogItem item, double seconds,
                                                  double duration) {
  // Position comes first and total length second; both are plain doubles.
  return onActor(&RepositoryActor::saveProgress, std::move(item), seconds, duration);
}

// ---- The welcome offer ----

QCoro::Task<SessionState> VelmoraRepository::acknowledgeWelcome(std::stop_token stop) {
  // Passing false picks "trial" over "monthly", so acknowledging the offer sends a real answer to
  // the service and returns the resulting session state.
  return chooseWelcome(false, std::move(stop));
}

QCoro::Task<SessionState> VelmoraRepository::chooseWelcome(bool monthly, std::stop_token stop) {
  return onActor(&RepositoryActor::chooseWelcome, monthly, std::move(stop));
}

}  // namespace velmora
