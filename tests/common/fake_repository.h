#pragma once

#include <algorithm>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QMetaObject>

#include "core/async/cancellation_error.h"
#include "core/model/velmora_error.h"
#include "core/repository/velmora_repository_protocol.h"

namespace velmora::testing {

// Repository calls that a test holds back, so that it decides in which order the replies
// arrive. A held call records itself, waits until the test releases it, and only then asks its
// slot for the answer; released calls resume from the event loop (settle() delivers them).
class CallHolds {
 public:
  // Every later call of that name waits for a release.
  void hold(std::string name) { held_.insert(std::move(name)); }
  // Later calls of that name answer at once again; those already waiting keep waiting.
  void stopHolding(const std::string& name) { held_.erase(name); }

  // Calls of that name (and, when given, that label) waiting now.
  std::size_t waiting(const std::string& name, const std::optional<std::string>& label = {}) const {
    return static_cast<std::size_t>(
        std::count_if(waiting_.begin(), waiting_.end(),
                      [&](const Waiter& w) { return matches(w, name, label); }));
  }

  // Releases the oldest waiting call of that name (and label); false when none waits.
  bool release(const std::string& name, const std::optional<std::string>& label = {}) {
    const auto it = std::find_if(waiting_.begin(), waiting_.end(),
                                 [&](const Waiter& w) { return matches(w, name, label); });
    if (it == waiting_.end()) return false;
    const std::coroutine_handle<> handle = it->handle;
    waiting_.erase(it);
    resumeLater(handle);
    return true;
  }

  // Releases the newest waiting call of that name (and label); false when none waits.
  bool releaseLatest(const std::string& name, const std::optional<std::string>& label = {}) {
    const auto it = std::find_if(waiting_.rbegin(), waiting_.rend(),
                                 [&](const Waiter& w) { return matches(w, name, label); });
    if (it == waiting_.rend()) return false;
    const std::coroutine_handle<> handle = it->handle;
    waiting_.erase(std::next(it).base());
    resumeLater(handle);
    return true;
  }

  // Releases everything waiting and holds nothing more (the end of a test: every task ends).
  void releaseAll() {
    held_.clear();
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (const Waiter& w : waiting) resumeLater(w.handle);
  }

  // Awaited by the fake's calls; does not suspend unless the name is held. The awaiter owns
  // nothing (GCC 12 may destroy a temporary awaiter twice): the entry lives in the list.
  auto wait(std::string_view name, std::string_view label) {
    struct Awaiter {
      CallHolds* holds;
      std::uint64_t serial;  // 0: not held
      bool await_ready() const noexcept { return serial == 0; }
      void await_suspend(std::coroutine_handle<> handle) {
        for (Waiter& w : holds->waiting_) {
          if (w.serial == serial) w.handle = handle;
        }
      }
      void await_resume() const noexcept {}
    };
    if (!held_.contains(std::string(name))) return Awaiter{this, 0};
    waiting_.push_back({std::string(name), std::string(label), {}, ++serial_});
    return Awaiter{this, serial_};
  }

 private:
  struct Waiter {
    std::string name;
    std::string label;
    std::coroutine_handle<> handle;
    std::uint64_t serial = 0;
  };

  static bool matches(const Waiter& w, const std::string& name,
                      const std::optional<std::string>& label) {
    return w.name == name && (!label || w.label == *label);
  }
  static void resumeLater(std::coroutine_handle<> handle) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
  }

  std::set<std::string> held_;
  std::vector<Waiter> waiting_;
  std::uint64_t serial_ = 0;
};

// The repository interface for tests of its callers (the stores): every call is recorded by
// name, and answers with what the test put in its slot, or fails with VelmoraError::network.
// A slot is a plain function, so a test can answer by value, throw, or count. Calls resume at
// once on the caller's thread unless `holds` holds them; the label a held call waits under is
// given with each call below (a kind's raw value, an item's id, "on"/"off").
class FakeRepository : public VelmoraRepositoryProtocol {
 public:
  template <typename T>
  using Slot = std::function<T()>;
  template <typename T>
  using ItemSlot = std::function<T(const CatalogItem&)>;

  std::vector<std::string> calls;
  CallHolds holds;

  // What the progress, watched and metric calls were given, in call order.
  struct ProgressSave {
    CatalogItem item;
    double seconds = 0;
    double duration = 0;
  };
  std::vector<ProgressSave> savedProgress;
  std::vector<CatalogItem> watched;
  std::vector<std::optional<UUID>> selectedViewers;
  std::vector<std::pair<CatalogItem, bool>> favoriteWrites;
  // The home pages keepHomePage was given, with the session scope of each.
  std::vector<std::pair<StoredHomePage, std::string>> keptHomePages;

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
  ItemSlot<SeriesDetail> onSeriesDetail;
  ItemSlot<CatalogItem> onMovieInformation;  // unset: the item unchanged
  ItemSlot<std::vector<Programme>> onEPG;
  Slot<PersonalLibrary> onLibrary;  // also the answer of setFavorite without onSetFavorite
  std::function<PersonalLibrary(const CatalogItem&, bool favorited)> onSetFavorite;
  Slot<std::vector<CatalogItem>> onRecentPlayback;          // unset: nothing recent
  Slot<std::optional<StoredHomePage>> onStoredHomePage;      // unset: none kept
  std::function<void(std::optional<UUID>)> onSelectViewer;  // may throw
  ItemSlot<PlaybackRequest> onPlayback;
  Slot<StripePlanCatalog> onStripePlans;
  Slot<StripeCheckout> onStartStripeCheckout;
  Slot<StripePaymentStatus> onStripeCheckoutStatus;
  Slot<StripePaymentStatus> onAbandonStripeCheckout;
  std::stop_token plansStop;  // the last catalogue load's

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
  // Label: empty.
  QCoro::Task<EmailChallenge> requestEmailCode(std::string, bool, std::stop_token) override {
    co_await holds.wait("requestEmailCode", "");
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
  // Label: the viewer's upper-case id, "owner" for the account owner.
  QCoro::Task<void> selectViewer(std::optional<UUID> viewer, std::string) override {
    calls.emplace_back("selectViewer");
    selectedViewers.push_back(viewer);
    const std::string label = viewer ? viewer->upperString() : "owner";
    co_await holds.wait("selectViewer", label);
    if (onSelectViewer) onSelectViewer(viewer);
  }
  // Label: the kind's raw value.
  QCoro::Task<Catalog> catalog(MediaKind kind, bool force, std::stop_token stop) override {
    calls.emplace_back("catalog");
    const std::string label(rawValue(kind));
    co_await holds.wait("catalog", label);
    throwIfStopped(stop);
    if (!onCatalog) throw VelmoraError(VelmoraError::network);
    co_return onCatalog(kind, force);
  }
  using VelmoraRepositoryProtocol::catalog;
  // Label of the item calls: the item's id.
  QCoro::Task<SeriesDetail> seriesDetail(CatalogItem series, std::stop_token) override {
    co_return co_await heldItemAnswer("seriesDetail", std::move(series), onSeriesDetail);
  }
  QCoro::Task<CatalogItem> movieInformation(CatalogItem movie, std::stop_token) override {
    calls.emplace_back("movieInformation");
    co_await holds.wait("movieInformation", movie.id);
    if (!onMovieInformation) co_return movie;
    co_return onMovieInformation(movie);
  }
  QCoro::Task<std::vector<Programme>> epg(CatalogItem channel, std::stop_token) override {
    co_return co_await heldItemAnswer("epg", std::move(channel), onEPG);
  }
  QCoro::Task<PersonalLibrary> library(bool, std::stop_token stop) override {
    calls.emplace_back("library");
    co_await holds.wait("library", "");
    throwIfStopped(stop);
    if (!onLibrary) throw VelmoraError(VelmoraError::network);
    co_return onLibrary();
  }
  using VelmoraRepositoryProtocol::library;
  // Label: the item's id.
  QCoro::Task<PersonalLibrary> setFavorite(CatalogItem item, bool favorited,
                                           std::stop_token) override {
    calls.emplace_back("setFavorite");
    favoriteWrites.emplace_back(item, favorited);
    co_await holds.wait("setFavorite", item.id);
    if (onSetFavorite) co_return onSetFavorite(item, favorited);
    if (!onLibrary) throw VelmoraError(VelmoraError::network);
    co_return onLibrary();
  }
  QCoro::Task<void> markWatched(CatalogItem item) override {
    calls.emplace_back("markWatched");
    watched.push_back(item);
    co_await holds.wait("markWatched", item.id);
  }
  QCoro::Task<PlaybackRequest> playback(CatalogItem item, std::stop_token) override {
    co_return co_await heldItemAnswer("playback", std::move(item), onPlayback);
  }
  QCoro::Task<std::optional<StoredHomePage>> storedHomePage(std::stop_token stop) override {
    calls.emplace_back("storedHomePage");
    co_await holds.wait("storedHomePage", "");
    throwIfStopped(stop);
    if (!onStoredHomePage) co_return std::nullopt;
    co_return onStoredHomePage();
  }
  QCoro::Task<void> keepHomePage(StoredHomePage page, std::string sessionScope) override {
    calls.emplace_back("keepHomePage");
    keptHomePages.emplace_back(std::move(page), std::move(sessionScope));
    co_return;
  }
  void releaseCatalogueReads() override { calls.emplace_back("releaseCatalogueReads"); }
  QCoro::Task<std::vector<CatalogItem>> recentPlayback(std::stop_token stop) override {
    calls.emplace_back("recentPlayback");
    co_await holds.wait("recentPlayback", "");
    throwIfStopped(stop);
    if (!onRecentPlayback) co_return std::vector<CatalogItem>{};
    co_return onRecentPlayback();
  }
  QCoro::Task<void> sendPlaybackMetric(MediaKind, std::optional<std::int64_t>,
                                       std::optional<std::int64_t>,
                                       std::optional<std::int64_t>) override {
    calls.emplace_back("sendPlaybackMetric");
    co_return;
  }
  // Label: the item's id. The values are recorded when the save starts.
  QCoro::Task<void> saveProgress(CatalogItem item, double seconds, double duration) override {
    calls.emplace_back("saveProgress");
    savedProgress.push_back({item, seconds, duration});
    co_await holds.wait("saveProgress", item.id);
    calls.emplace_back("saveProgress:done");
  }
  QCoro::Task<SessionState> acknowledgeWelcome(std::stop_token) override {
    co_return answer("acknowledgeWelcome", onAcknowledgeWelcome);
  }
  // Label: "monthly" or "trial".
  QCoro::Task<SessionState> chooseWelcome(bool monthly, std::stop_token stop) override {
    if (!onChooseWelcome)
      co_return co_await VelmoraRepositoryProtocol::chooseWelcome(monthly, stop);
    calls.emplace_back("chooseWelcome");
    const std::string label = monthly ? "monthly" : "trial";
    co_await holds.wait("chooseWelcome", label);
    co_return onChooseWelcome(monthly);
  }
  QCoro::Task<StripePlanCatalog> stripePlans(std::stop_token stop) override {
    plansStop = stop;
    co_return answer("stripePlans", onStripePlans);
  }
  QCoro::Task<StripeCheckout> startStripeCheckout(std::string, UUID, std::stop_token) override {
    co_return answer("startStripeCheckout", onStartStripeCheckout);
  }
  using StripeBillingRepository::startStripeCheckout;
  // Unset: the interface's own default (unavailable).
  QCoro::Task<StripePaymentStatus> abandonStripeCheckout(UUID id, std::stop_token stop) override {
    if (!onAbandonStripeCheckout) {
      co_return co_await StripeBillingRepository::abandonStripeCheckout(id, stop);
    }
    co_return answer("abandonStripeCheckout", onAbandonStripeCheckout);
  }
  QCoro::Task<StripePaymentStatus> stripeCheckoutStatus(UUID, std::stop_token) override {
    co_return answer("stripeCheckoutStatus", onStripeCheckoutStatus);
  }

  std::size_t count(const std::string& name) const {
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), name));
  }

 private:
  template <typename T>
  T answer(const char* name, const Slot<T>& slot) {
    calls.emplace_back(name);
    if (!slot) throw VelmoraError(VelmoraError::network);
    return slot();
  }

  template <typename T>
  QCoro::Task<T> heldItemAnswer(const char* name, CatalogItem item, const ItemSlot<T>& slot) {
    calls.emplace_back(name);
    co_await holds.wait(name, item.id);
    if (!slot) throw VelmoraError(VelmoraError::network);
    co_return slot(item);
  }

  // A caller that gave up while its call was held hears so, as from the real repository.
  static void throwIfStopped(const std::stop_token& stop) {
    if (stop.stop_requested()) throw CancellationError();
  }
};

}  // namespace velmora::testing
