#pragma once

#include <memory>

#include "core/async/repository_executor.h"
#include "core/repository/repository_actor.h"
#include "core/repository/repository_configuration.h"
#include "core/repository/velmora_repository_protocol.h"

namespace velmora {

// The one repository of the application: its actor on a thread of its own, reached through the
// interface from any thread that runs an event loop. The state store makes one at first use and
// keeps it for the life of the process.
class VelmoraRepository final : public VelmoraRepositoryProtocol {
 public:
  explicit VelmoraRepository(
      RepositoryConfiguration configuration = RepositoryConfiguration::application());
  // Destroy it from another thread than the executor's; operations still running are dropped
  // and never resumed (their callers neither).
  ~VelmoraRepository() override;

  // For tests: run code on the actor's thread (where it is built, after the constructor has
  // returned), e.g.
  //   co_await repository.executor().run([&] { return repository.actor().sourceScope(); });
  const RepositoryExecutor& executor() const noexcept { return executor_; }
  RepositoryActor& actor() noexcept { return *actor_; }

  // Billing (billing_calls.cpp).
  QCoro::Task<MembershipSummary> membershipSummary(std::stop_token stop = {}) override;
  QCoro::Task<std::string> membershipPortal(std::stop_token stop = {}) override;
  QCoro::Task<StripePlanCatalog> stripePlans(std::stop_token stop = {}) override;
  QCoro::Task<StripeCheckout> startStripeCheckout(std::string packageSlug, UUID idempotencyKey,
                                                  std::stop_token stop = {}) override;
  QCoro::Task<StripeCheckout> startStripeCheckout(
      std::string packageSlug, UUID idempotencyKey,
      std::optional<std::int64_t> expectedFirstChargeMinor, std::stop_token stop = {}) override;
  QCoro::Task<StripePaymentStatus> abandonStripeCheckout(UUID id,
                                                         std::stop_token stop = {}) override;
  QCoro::Task<StripePaymentStatus> stripeCheckoutStatus(UUID id,
                                                        std::stop_token stop = {}) override;

  // Session.
  QCoro::Task<std::optional<SessionState>> restore(std::stop_token stop = {}) override;
  QCoro::Task<void> cancelPendingRestore() override;
  QCoro::Task<SessionState> refreshSession(std::stop_token stop = {}) override;
  QCoro::Task<void> logout() override;

  // Device pairing.
  QCoro::Task<DeviceLoginPresentation> startDeviceLogin(std::stop_token stop = {}) override;
  QCoro::Task<DeviceLoginStatus> pollDeviceLogin(std::stop_token stop = {}) override;
  QCoro::Task<bool> hasDeviceLoginSession() override;
  QCoro::Task<std::int64_t> deviceLoginInterval() override;
  QCoro::Task<void> acknowledgeDeviceLogin() override;
  QCoro::Task<void> cancelDeviceLogin() override;

  // E-mail sign-in.
  QCoro::Task<EmailChallenge> requestEmailCode(std::string email, bool registering,
                                               std::stop_token stop = {}) override;
  QCoro::Task<EmailVerification> verifyEmailCode(EmailChallenge challenge, std::string code,
                                                 std::stop_token stop = {}) override;
  QCoro::Task<SessionState> completeEmailRegistration(std::string token, std::string firstName,
                                                      std::string lastName, std::string password,
                                                      std::stop_token stop = {}) override;
  QCoro::Task<SessionState> login(std::string email, std::string password,
                                  std::stop_token stop = {}) override;

  // Account details and viewer profiles.
  QCoro::Task<AccountDetails> setInitialPassword(std::string password,
                                                 std::stop_token stop = {}) override;
  QCoro::Task<AccountDetails> accountDetails(std::stop_token stop = {}) override;
  QCoro::Task<AccountDetails> updateContact(std::string firstName, std::string lastName,
                                            std::string phone, std::stop_token stop = {}) override;
  QCoro::Task<AccountDetails> saveViewer(UUID id, std::string name,
                                         std::stop_token stop = {}) override;
  QCoro::Task<void> selectViewer(std::optional<UUID> viewer, std::string accountID) override;

  // Catalogues, library and playback.
  QCoro::Task<Catalog> catalog(MediaKind kind, bool force, std::stop_token stop = {}) override;
  // The preparation follows the answer from the repository's thread, not the caller's.
  QCoro::Task<Catalog> preparedCatalog(MediaKind kind, bool force, std::stop_token stop,
                                       CatalogPreparation prepare) override;
  using VelmoraRepositoryProtocol::catalog;
  QCoro::Task<SeriesDetail> seriesDetail(CatalogItem series, std::stop_token stop = {}) override;
  QCoro::Task<CatalogItem> movieInformation(CatalogItem movie, std::stop_token stop = {}) override;
  QCoro::Task<std::vector<Programme>> epg(CatalogItem channel, std::stop_token stop = {}) override;
  QCoro::Task<std::optional<StoredHomePage>> storedHomePage(std::stop_token stop = {}) override;
  QCoro::Task<void> keepHomePage(StoredHomePage page, std::string sessionScope) override;
  void releaseCatalogueReads() override;
  QCoro::Task<PersonalLibrary> library(bool force, std::stop_token stop = {}) override;
  using VelmoraRepositoryProtocol::library;
  QCoro::Task<PersonalLibrary> setFavorite(CatalogItem item, bool favorited,
                                           std::stop_token stop = {}) override;
  QCoro::Task<void> markWatched(CatalogItem item) override;
  QCoro::Task<PlaybackRequest> playback(CatalogItem item, std::stop_token stop = {}) override;
  QCoro::Task<std::vector<CatalogItem>> recentPlayback(std::stop_token stop = {}) override;
  QCoro::Task<void> sendPlaybackMetric(MediaKind kind, std::optional<std::int64_t> startup,
                                       std::optional<std::int64_t> engine,
                                       std::optional<std::int64_t> stall) override;
  QCoro::Task<void> saveProgress(CatalogItem item, double seconds, double duration) override;

  // The welcome offer.
  QCoro::Task<SessionState> acknowledgeWelcome(std::stop_token stop = {}) override;
  QCoro::Task<SessionState> chooseWelcome(bool monthly, std::stop_token stop = {}) override;

 private:
  // Calls the actor's operation `member` with `args` on the executor; the caller resumes on its
  // own thread with the outcome. The arguments live in a named call, moved in: GCC 12 releases
  // twice what a lambda owns when the lambda is a temporary inside a co_await expression.
  template <typename R, typename... Params, typename... Args>
  QCoro::Task<R> onActor(QCoro::Task<R> (RepositoryActor::*member)(Params...), Args... args) {
    auto call = [this, member, ... args = std::move(args)]() mutable -> QCoro::Task<R> {
      co_return co_await (actor_.get()->*member)(std::move(args)...);
    };
    co_return co_await executor_.run(std::move(call));
  }

  RepositoryExecutor executor_;
  std::unique_ptr<RepositoryActor> actor_;
};

}  // namespace velmora
