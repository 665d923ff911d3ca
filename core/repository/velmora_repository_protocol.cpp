/*
 * Supplies fallback behaviour for the repository operations an implementation may leave out, so
 * that a partial implementation still answers each of them with a task. Most bodies finish without
 * suspending, giving a neutral value or nothing; starting and polling a device login fail instead.
 * Only two do further work, by calling virtual operations that the derived class must supply: the
 * prepared catalogue and the welcome choice.
 */
#include "core/repository/velmora_repository_protocol.h"

#include <utility>

#include "core/async/worker.h"
#include "core/model/velmora_error.h"

namespace velmora {

QCoro::Task<DeviceLoginPresentation> VelmoraRepositoryProtocol::startDeviceLogin(
    std::stop_token) {
  throw VelmoraError(VelmoraError::network);
  // Unreachable, but its co_return makes this function a coroutine: the error is stored in the
  // task and thrown at the caller's co_await, not out of the call itself.
  co_return {};
}

QCoro::Task<DeviceLoginStatus> VelmoraRepositoryProtocol::pollDeviceLogin(std::stop_token) {
  throw VelmoraError(VelmoraError::network);
  co_return {};
}

QCoro::Task<bool> VelmoraRepositoryProtocol::hasDeviceLoginSession() {
  co_return false;
}

QCoro::Task<std::int64_t> VelmoraRepositoryProtocol::deviceLoginInterval() {
  co_return 2;
}

QCoro::Task<void> VelmoraRepositoryProtocol::acknowledgeDeviceLogin() {
  co_return;
}

QCoro::Task<void> VelmoraRepositoryProtocol::cancelDeviceLogin() {
  co_return;
}

QCoro::Task<void> VelmoraRepositoryProtocol::cancelPendingRestore() {
  co_return;
}

QCoro::Task<Catalog> VelmoraRepositoryProtocol::preparedCatalog(MediaKind kind, bool force,
                                                                std::stop_token stop,
                                                                CatalogPreparation prepare) {
  // `this->` is needed because the local `catalog` already hides the method in its own
  // initializer. If this load throws, `prepare` never runs.
  Catalog catalog = co_await this->catalog(kind, force, std::move(stop));
  // Captures by reference without copying the catalogue; both objects live in this coroutine's
  // frame, which must outlast the worker's run.
  auto run = [&catalog, &prepare] { prepare(catalog); };
  co_await runOnWorker(std::move(run));
  co_return catalog;
}

QCoro::Task<CatalogItem> VelmoraRepositoryProtocol::movieInformation(CatalogItem movie,
                                                                     std::stop_token) {
  co_return movie;
}

QCoro::Task<std::optional<StoredHomePage>> VelmoraRepositoryProtocol::storedHomePage(
    std::stop_token) {
  co_return std::nullopt;
}

QCoro::Task<void> VelmoraRepositoryProtocol::keepHomePage(StoredHomePage, std::string) {
  co_return;
}

QCoro::Task<std::vector<CatalogItem>> VelmoraRepositoryProtocol::recentPlayback(std::stop_token) {
  co_return {};
}

QCoro::Task<void> VelmoraRepositoryProtocol::sendPlaybackMetric(MediaKind,
                                                                std::optional<std::int64_t>,
                                                                std::optional<std::int64_t>,
                                                                std::optional<std::int64_t>) {
  co_return;
}

QCoro::Task<SessionState> VelmoraRepositoryProtocol::chooseWelcome(bool, std::stop_token stop) {
  // Dispatches to the derived class's acknowledgement, so its result and errors become those of
  // the choice.
  co_return co_await acknowledgeWelcome(std::move(stop));
}

}  // namespace velmora
