#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/model/velmora_error.h"
#include "core/repository/velmora_repository_protocol.h"

namespace velmora::testing {

// The repository interface for tests of its callers (the stores): every call is recorded by
// name, and answers with what the test put in its slot, or fails with VelmoraError::network.
// A slot is a plain function, so a test can answer by value, throw, or count. Calls resume at
// once on the caller's thread.
class FakeRepository : public VelmoraRepositoryProtocol {
 public:
  template <typename T>
  using Slot = std::function<T()>;

  std::vector<std::string> calls;

  Slot<std::optional<SessionState>> onRestore;
  Slot<SessionState> onRefreshSession;
  Slot<SessionState> onAcknowledgeWelcome;
  std::function<SessionState(bool monthly)> onChooseWelcome;
  Slot<EmailChallenge> onRequestEmailCode;
  Slot<EmailVerification> onVerifyEmailCode;
  Slot<SessionState> onCompleteEmailRegistration;
  Slot<SessionState> onLogin;
  Slot<AccountDetails> onAccountDetails;  // also the answer of every account edit
  std::function<Catalog(MediaKind, bool force)> onCatalog;
  Slot<SeriesDetail> onSeriesDetail;
  Slot<std::vector<Programme>> onEPG;
  Slot<PersonalLibrary> onLibrary;  // also the answer of setFavorite
  std::function<PlaybackRequest(const CatalogItem&)> onPlayback;
  Slot<StripePlanCatalog> onStripePlans;
  Slot<StripeCheckout> onStartStripeCheckout;
  Slot<StripePaymentStatus> onStripeCheckoutStatus;

  QCoro::Task<std::optional<SessionState>> restore(std::stop_token) override {
    co_return answer("restore", onRestore);
  }
  QCoro::Task<void> cancelPendingRestore() override {
    calls.emplace_back("cancelPendingRestore");
    co_return;
  }
  QCoro::Task<SessionState> refreshSession(std::stop_token) override {
    co_return answer("refreshSession", onRefreshSession);
  }
  QCoro::Task<void> logout() override {
    calls.emplace_back("logout");
    co_return;
  }
  QCoro::Task<EmailChallenge> requestEmailCode(std::string, bool, std::stop_token) override {
    co_return answer("requestEmailCode", onRequestEmailCode);
  }
  QCoro::Task<EmailVerification> verifyEmailCode(EmailChallenge, std::string,
                                                 std::stop_token) override {
    co_return answer("verifyEmailCode", onVerifyEmailCode);
  }
  QCoro::Task<SessionState> completeEmailRegistration(std::string, std::string, std::string,
                                                      std::string, std::stop_token) override {
    co_return answer("completeEmailRegistration", onCompleteEmailRegistration);
  }
  QCoro::Task<SessionState> login(std::string, std::string, std::stop_token) override {
    co_return answer("login", onLogin);
  }
  QCoro::Task<AccountDetails> setInitialPassword(std::string, std::stop_token) override {
    co_return answer("setInitialPassword", onAccountDetails);
  }
  QCoro::Task<AccountDetails> accountDetails(std::stop_token) override {
    co_return answer("accountDetails", onAccountDetails);
  }
  QCoro::Task<AccountDetails> updateContact(std::string, std::string, std::string,
                                            std::stop_token) override {
    co_return answer("updateContact", onAccountDetails);
  }
  QCoro::Task<AccountDetails> saveViewer(UUID, std::string, std::stop_token) override {
    co_return answer("saveViewer", onAccountDetails);
  }
  QCoro::Task<void> selectViewer(std::optional<UUID>, std::string) override {
    calls.emplace_back("selectViewer");
    co_return;
  }
  QCoro::Task<Catalog> catalog(MediaKind kind, bool force, std::stop_token) override {
    calls.emplace_back("catalog");
    if (!onCatalog) throw VelmoraError(VelmoraError::network);
    co_return onCatalog(kind, force);
  }
  using VelmoraRepositoryProtocol::catalog;
  QCoro::Task<SeriesDetail> seriesDetail(CatalogItem, std::stop_token) override {
    co_return answer("seriesDetail", onSeriesDetail);
  }
  QCoro::Task<std::vector<Programme>> epg(CatalogItem, std::stop_token) override {
    co_return answer("epg", onEPG);
  }
  QCoro::Task<PersonalLibrary> library(bool, std::stop_token) override {
    co_return answer("library", onLibrary);
  }
  using VelmoraRepositoryProtocol::library;
  QCoro::Task<PersonalLibrary> setFavorite(CatalogItem, bool, std::stop_token) override {
    co_return answer("setFavorite", onLibrary);
  }
  QCoro::Task<void> markWatched(CatalogItem) override {
    calls.emplace_back("markWatched");
    co_return;
  }
  QCoro::Task<PlaybackRequest> playback(CatalogItem item, std::stop_token) override {
    calls.emplace_back("playback");
    if (!onPlayback) throw VelmoraError(VelmoraError::network);
    co_return onPlayback(item);
  }
  QCoro::Task<void> saveProgress(CatalogItem, double, double) override {
    calls.emplace_back("saveProgress");
    co_return;
  }
  QCoro::Task<SessionState> acknowledgeWelcome(std::stop_token) override {
    co_return answer("acknowledgeWelcome", onAcknowledgeWelcome);
  }
  QCoro::Task<SessionState> chooseWelcome(bool monthly, std::stop_token stop) override {
    if (!onChooseWelcome) co_return co_await VelmoraRepositoryProtocol::chooseWelcome(monthly, stop);
    calls.emplace_back("chooseWelcome");
    co_return onChooseWelcome(monthly);
  }
  QCoro::Task<StripePlanCatalog> stripePlans(std::stop_token) override {
    co_return answer("stripePlans", onStripePlans);
  }
  QCoro::Task<StripeCheckout> startStripeCheckout(std::string, UUID, std::stop_token) override {
    co_return answer("startStripeCheckout", onStartStripeCheckout);
  }
  using StripeBillingRepository::startStripeCheckout;
  QCoro::Task<StripePaymentStatus> stripeCheckoutStatus(UUID, std::stop_token) override {
    co_return answer("stripeCheckoutStatus", onStripeCheckoutStatus);
  }

 private:
  template <typename T>
  T answer(const char* name, const Slot<T>& slot) {
    calls.emplace_back(name);
    if (!slot) throw VelmoraError(VelmoraError::network);
    return slot();
  }
};

}  // namespace velmora::testing
