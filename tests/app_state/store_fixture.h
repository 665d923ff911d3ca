/*
 * Builds an AppStore whose repository, clock, defaults and callbacks all belong to the test, so
 * nothing happens until the test lets it. A test fills the repository's slots and gates, calls the
 * store and then settles the event loop to deliver the results. A call held at a gate has already
 * been recorded, but it reads its slot only once the gate is open, so the test can change the
 * store or the answer in between. Gates resume their coroutines through posted events, so open()
 * needs a settle() after it. Teardown opens the gates that are still set so that no coroutine
 * stays suspended.
 */
#pragma once

// A store on the fake repository and a manual clock, with gates that hold chosen repository
// calls until the test opens them (a restore that hangs, a cancellation that takes a while).
#include <gtest/gtest.h>

#include <algorithm>
#include <coroutine>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QMetaObject>

#include "app/state/app_store.h"
#include "async/async_test_support.h"
#include "common/fake_repository.h"
#include "core/async/cancellation_error.h"
#include "core/async/manual_clock.h"
#include "core/model/email_login_error.h"
#include "core/model/velmora_error.h"
#include "core/platform/user_defaults.h"

namespace velmora::testing {

// Holds every coroutine that awaits it until open(); they resume from the event loop.
class Gate {
 public:
  // The flag is set first, so a later wait() passes straight through; a gate never closes again.
  // The resumptions are queued, so no coroutine runs inside this call, yet waiting() is false as
  // soon as it returns.
  void open() {
    open_ = true;
    for (const auto handle : waiting_) {
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    waiting_.clear();
  }
  bool waiting() const { return !waiting_.empty(); }

  // The awaiter refers to the gate, which therefore has to live until it is opened.
  auto wait() {
    struct Awaiter {
      Gate& gate;
      bool await_ready() const noexcept { return gate.open_; }
      void await_suspend(std::coroutine_handle<> handle) { gate.waiting_.push_back(handle); }
      void await_resume() const noexcept {}
    };
    return Awaiter{*this};
  }

 private:
  bool open_ = false;
  std::vector<std::coroutine_handle<>> waiting_;
};

// The fake repository, where a call with a gate set records itself at once, waits for the gate
// and only then asks its slot for the answer.
class HeldRepository : public FakeRepository {
 public:
  // A signed-in store loads its catalogues and library: empty ones, unless a test says more.
  HeldRepository() {
    // The slot answers for whichever kind is asked, so all catalogues load without an error.
    onCatalog = [](MediaKind kind, bool) { return Catalog(kind); };
    onLibrary = [] { return PersonalLibrary{}; };
  }

  // A null gate, the default, leaves the call to run unheld.
  std::shared_ptr<Gate> restoreGate;
  std::shared_ptr<Gate> cancelGate;
  std::shared_ptr<Gate> refreshGate;
  std::shared_ptr<Gate> emailGate;  // every e-mail step and the password sign-in
  std::shared_ptr<Gate> playbackGate;
  std::shared_ptr<Gate> logoutGate;

  // The held path does not pass the stop token on: a stop request does not end the wait, only the
  // gate does.
  QCoro::Task<std::optional<SessionState>> restore(std::stop_token stop) override {
    if (!restoreGate) co_return co_await FakeRepository::restore(stop);
    co_return co_await held("restore", restoreGate, onRestore);
  }
  // Leaves one entry before the gate and one after it, so a test can tell a cancellation that has
  // begun from one that has ended.
  QCoro::Task<void> cancelPendingRestore() override {
    calls.emplace_back("cancelPendingRestore");
    if (cancelGate) co_await cancelGate->wait();
    calls.emplace_back("cancelPendingRestore:done");
  }
  QCoro::Task<void> logout() override {
    calls.emplace_back("logout");
    if (logoutGate) co_await logoutGate->wait();
  }
  QCoro::Task<SessionState> refreshSession(std::stop_token stop) override {
    if (!refreshGate) co_return co_await FakeRepository::refreshSession(stop);
    co_return co_await held("refreshSession", refreshGate, onRefreshSession);
  }
  QCoro::Task<EmailChallenge> requestEmailCode(std::string email, bool registering,
                                               std::stop_token stop) override {
    if (!emailGate) {
      co_return co_await FakeRepository::requestEmailCode(std::move(email), registering, stop);
    }
    co_return co_await held("requestEmailCode", emailGate, onRequestEmailCode);
  }
  QCoro::Task<SessionState> login(std::string email, std::string password,
                                  std::stop_token stop) override {
    if (!emailGate) {
      co_return co_await FakeRepository::login(std::move(email), std::move(password), stop);
    }
    co_return co_await held("login", emailGate, onLogin);
  }
  // Cannot use held(), whose slots take no argument. The item is taken by value, so it stays in
  // the coroutine's frame while the gate is closed.
  QCoro::Task<PlaybackRequest> playback(CatalogItem item, std::stop_token stop) override {
    if (!playbackGate) co_return co_await FakeRepository::playback(std::move(item), stop);
    calls.emplace_back("playback");
    co_await playbackGate->wait();
    if (!onPlayback) throw VelmoraError(VelmoraError::network);
    co_return onPlayback(item);
  }

  // Matches whole names: "cancelPendingRestore" does not count the ":done" entries.
  std::size_t count(const std::string& name) const {
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), name));
  }

 private:
  // The gate is held by value, so it survives a test that replaces the member. The slot is a
  // reference read after the wait, so an answer set meanwhile counts; an empty slot gives a
  // network error.
  template <typename T>
  QCoro::Task<T> held(const char* name, std::shared_ptr<Gate> gate, const Slot<T>& slot) {
    calls.emplace_back(name);
    co_await gate->wait();
    if (!slot) throw VelmoraError(VelmoraError::network);
    co_return slot();
  }
};

// The defaults match the scope of makeRequest, so a request and a session built without arguments
// belong together. Passing false for canPlay gives a signed-in account whose access has lapsed.
inline SessionState makeSession(std::string accountID = "acc-1", std::string scope = "acc-1:v1",
                                bool canPlay = true) {
  SessionState session;
  session.account.id = std::move(accountID);
  session.account.packageTitle = "Velmora Pro";
  session.account.canPlay = canPlay;
  session.sourceScope = std::move(scope);
  return session;
}

inline WelcomeOffer makeOffer(std::string state, bool eligible) {
  WelcomeOffer offer;
  offer.state = std::move(state);
  offer.eligible = eligible;
  return offer;
}

inline CatalogItem makeItem(std::string id, MediaKind kind = MediaKind::movie) {
  CatalogItem item;
  item.id = std::move(id);
  item.kind = kind;
  // Uses item.id because id has been moved from; "m1" gives "Film m1".
  item.title = "Film " + item.id;
  return item;
}

// The item itself is the only entry of the list passed last, so a request made here has a list
// that is not empty.
inline PlaybackRequest makeRequest(const CatalogItem& item, std::string url, Date expiresAt,
                                   std::string scope = "acc-1:v1") {
  return PlaybackRequest(item, std::move(url), expiresAt, 0, std::nullopt, std::move(scope),
                         {item});
}

inline EmailChallenge makeChallenge(std::string id = "3f2504e0-4f89-11d3-9a0c-0305e82c3301") {
  EmailChallenge challenge;
  challenge.id = std::move(id);
  challenge.secret = "secret";
  challenge.maskedEmail = "a***@example.com";
  challenge.expiresAt = 1'000;
  challenge.resendAt = 900;
  return challenge;
}

inline const std::string kRegistrationToken(43, 'T');

class StoreFixture : public ::testing::Test {
 protected:
  struct Event {
    std::string name;
    std::optional<int> epoch;
  };

  void SetUp() override { makeStore(); }

  // Lets every task end: the store's cancelled sleeps and the calls still held at a gate.
  void TearDown() override {
    // The store goes first, so calls resumed below find it already gone. Only gates of the current
    // repository_ are opened; a test that replaces the repository has to open its earlier gates
    // itself.
    store_.reset();
    repository_->holds.releaseAll();
    for (const auto& gate :
         {repository_->restoreGate, repository_->cancelGate, repository_->refreshGate,
          repository_->emailGate, repository_->playbackGate, repository_->logoutGate}) {
      if (gate) gate->open();
    }
    settle();
  }

  // Can be called again within a test: the new store takes the current repository_ but shares
  // clock_ and defaults_ with the one it replaces.
  void makeStore(bool fixtureMode = false) {
    AppStoreEnvironment environment;
    environment.clock = clock_;
    environment.defaults = defaults_;
    environment.webBaseURL = "https://velmora.tv";
    environment.openURL = [this](const QUrl& url) { opened_.push_back(url.toString()); };
    // The callbacks read the members when called, so a test can change trialNow_ or epoch_ after
    // the store exists.
    environment.trialClock = [this] { return trialNow_; };
    environment.consentEpoch = [this] { return epoch_; };
    environment.analyticsEvent = [this](std::string_view name, std::optional<int> epoch) {
      // Copied into a string, since the view need not outlive the call.
      events_.push_back({std::string(name), epoch});
    };
    store_ = std::make_unique<AppStore>(repository_, std::move(environment), fixtureMode);
  }

  // Delivers everything posted so far, and what that posts in turn.
  void settle() { testing::settle(); }
  void advance(double seconds) {
    clock_->advance(seconds);
    settle();
  }

  // Starts the store and lets the start-up restore answer.
  void startSignedIn(const SessionState& session) {
    // The slot has to be filled before start(). With restoreGate set the restore would still be
    // waiting after settle(), and the check below would fail.
    repository_->onRestore = [session] { return std::optional(session); };
    store_->start();
    settle();
    ASSERT_TRUE(store_->session());
  }

  // Runs a store coroutine that ends once the posted events are delivered.
  template <typename T>
  void run(QCoro::Task<T> task) {
    // The task must not depend on a gate that is still closed, as nothing here opens one.
    auto outcome = testing::finish(std::move(task));
    ASSERT_FALSE(outcome.error);
  }

  std::shared_ptr<HeldRepository> repository_ = std::make_shared<HeldRepository>();
  std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>(1'000);
  std::shared_ptr<MemoryUserDefaults> defaults_ = std::make_shared<MemoryUserDefaults>();
  std::vector<QString> opened_;
  std::vector<Event> events_;
  double trialNow_ = 0;
  int epoch_ = 1;
  // Declared last and so destroyed first, while the members its callbacks use still exist.
  std::unique_ptr<AppStore> store_;
};

}  // namespace velmora::testing
