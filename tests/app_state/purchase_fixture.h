/*
 * The fixture drives a purchase store through its billing calls and checks what it asked for and
 * what it shows. Each repository override packs its arguments into a BillingCall and hands it to
 * answer(), which records it, may wait at a gate, checks for cancellation and then asks the
 * scripted slot. Time moves through advance(), which steps the clock and then settles. A test
 * normally runs loadCatalog(), then startWith(), then swaps a slot and advances.
 */
#pragma once

// A purchase store on a scripted billing repository and a manual clock. Every call is recorded
// with its arguments; a call whose name is held waits at a gate of its own until the test opens
// it, and asks its answer only then, so a test can change the answer in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/state/stripe_purchase_store.h"
#include "async/async_test_support.h"
#include "core/async/cancellation_error.h"
#include "core/async/manual_clock.h"
#include "core/model/velmora_error.h"
#include "app_state/store_fixture.h"

namespace velmora::testing {

// Fields the call does not carry stay empty. An empty `expected` on a "start" means either the
// overload without that argument or one given no amount.
struct BillingCall {
  std::string name;  // "plans", "start", "abandon", "status"
  std::string slug;
  std::optional<UUID> key;
  std::optional<std::int64_t> expected;
  std::optional<UUID> id;
};

class ScriptedBilling final : public StripeBillingRepository {
 public:
  template <typename T>
  using Answer = std::function<T(const BillingCall&)>;

  Answer<StripePlanCatalog> onPlans;
  Answer<StripeCheckout> onStart;
  Answer<StripePaymentStatus> onAbandon;
  Answer<StripePaymentStatus> onStatus;

  std::vector<BillingCall> calls;
  std::set<std::string> held;                  // call names that wait at a gate
  // The index counts held calls of all names together, not per name.
  std::vector<std::shared_ptr<Gate>> gates;    // one per held call, in call order

  // Returns copies, so the result stays as it was when later calls are recorded.
  std::vector<BillingCall> callsNamed(const std::string& name) const {
    std::vector<BillingCall> found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [&](const BillingCall& call) { return call.name == name; });
    return found;
  }
  std::size_t count(const std::string& name) const { return callsNamed(name).size(); }
  // Opens the gates that exist now. Names stay in `held`, so a later call of that name waits at a
  // new gate.
  void releaseAll() {
    for (const auto& gate : gates) gate->open();
  }

  QCoro::Task<StripePlanCatalog> stripePlans(std::stop_token stop) override {
    // Arguments are locals: GCC 12 mishandles temporaries inside a co_await expression.
    BillingCall call{"plans", {}, {}, {}, {}};
    auto reply = answer(std::move(call), onPlans, stop);
    co_return co_await reply;
  }
  QCoro::Task<StripeCheckout> startStripeCheckout(std::string slug, UUID key,
                                                  std::stop_token stop) override {
    BillingCall call{"start", std::move(slug), key, {}, {}};
    auto reply = answer(std::move(call), onStart, stop);
    co_return co_await reply;
  }
  // Recorded under the same name as the shorter overload, so count("start") covers both.
  QCoro::Task<StripeCheckout> startStripeCheckout(std::string slug, UUID key,
                                                  std::optional<std::int64_t> expected,
                                                  std::stop_token stop) override {
    BillingCall call{"start", std::move(slug), key, expected, {}};
    auto reply = answer(std::move(call), onStart, stop);
    co_return co_await reply;
  }
  QCoro::Task<StripePaymentStatus> abandonStripeCheckout(UUID id, std::stop_token stop) override {
    BillingCall call{"abandon", {}, {}, {}, id};
    auto reply = answer(std::move(call), onAbandon, stop);
    co_return co_await reply;
  }
  QCoro::Task<StripePaymentStatus> stripeCheckoutStatus(UUID id, std::stop_token stop) override {
    BillingCall call{"status", {}, {}, {}, id};
    auto reply = answer(std::move(call), onStatus, stop);
    co_return co_await reply;
  }

 private:
  // `slot` refers to the member itself, not a copy; that is why a slot replaced while the call
  // waits gives the new answer.
  template <typename T>
  QCoro::Task<T> answer(BillingCall call, const Answer<T>& slot, std::stop_token stop) {
    // Recorded before the gate, so a held call is already counted.
    calls.push_back(call);
    if (held.contains(call.name)) {
      auto gate = std::make_shared<Gate>();
      gates.push_back(gate);
      co_await gate->wait();
    }
    // Checked after the gate: a call cancelled while it waited throws instead of answering.
    throwIfCancelled(stop);
    // A slot no test has set acts as a network failure.
    if (!slot) throw VelmoraError(VelmoraError::network);
    co_return slot(call);
  }
};

inline StripePlan makePlan(std::string slug, std::int64_t amount,
                           std::optional<std::int64_t> firstCharge = std::nullopt) {
  StripePlan plan;
  plan.slug = std::move(slug);
  // Reads plan.slug because `slug` has been moved from.
  plan.title = "Paket " + plan.slug;
  plan.users = 1;
  plan.durationMonths = 1;
  plan.billingDays = 30;
  plan.amountMinor = amount;
  plan.firstChargeMinor = firstCharge;
  plan.currency = "TRY";
  return plan;
}

// The token is one character repeated, so pages made with 'a' and 'b' can be told apart.
inline std::string embedPage(char token) {
  return "https://api.velmora.tv/me/billing/stripe/embed/" + std::string(43, token);
}

inline StripeCheckout makeCheckout(UUID id, char token = 'a') {
  return StripeCheckout{id, embedPage(token)};
}

class PurchaseFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = std::make_unique<StripePurchaseStore>(
        billing_, [this] { return bump(&actives_); }, [this] { return bump(&sessionEnds_); },
        clock_);
  }

  // The store goes first, so answers released here find no store; settling then lets the held
  // calls end while the repository still exists.
  void TearDown() override {
    store_.reset();
    billing_->releaseAll();
    settle();
  }

  static QCoro::Task<void> bump(int* counter) {
    ++*counter;
    co_return;
  }

  // The qualified name is needed: a plain settle() here would call itself.
  void settle() { testing::settle(); }
  void advance(double seconds) {
    clock_->advance(seconds);
    settle();
  }
  template <typename T>
  void run(QCoro::Task<T> task) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_FALSE(testing::finish(std::move(task)).error);
  }

  // Loads the catalogue the service reports.
  void loadCatalog(std::vector<StripePlan> plans,
                   std::optional<StripePendingCheckout> pending = std::nullopt) {
    billing_->onPlans = [plans, pending](const BillingCall&) {
      return StripePlanCatalog{plans, pending};
    };
    run(store_->loadPlans());
    settle();
    ASSERT_EQ(store_->plans(), plans);
  }

  // Starts `plan` with the service answering `checkout` and every status request with
  // `status`; the first status request has been answered when this returns.
  void startWith(const StripePlan& plan, UUID checkout, StripePaymentStatus status) {
    billing_->onStart = [checkout](const BillingCall&) { return makeCheckout(checkout); };
    // Set before the start, because the first status request follows without another step of the
    // test.
    answerStatus(status);
    run(store_->startCheckout(plan, false));
    settle();
    ASSERT_EQ(store_->checkoutID(), checkout);
  }

  void answerStatus(StripePaymentStatus status) {
    billing_->onStatus = [status](const BillingCall&) { return status; };
  }

  std::shared_ptr<ScriptedBilling> billing_ = std::make_shared<ScriptedBilling>();
  std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>(0);
  std::unique_ptr<StripePurchaseStore> store_;
  int actives_ = 0;
  int sessionEnds_ = 0;

  // Has a first charge below its price, while yearly_ has none, so tests cover both forms of
  // `expected`.
  const StripePlan monthly_ = makePlan("aylik", 19900, 9900);
  const StripePlan yearly_ = makePlan("yillik", 199900);
  const StripePlan weekly_ = makePlan("haftalik", 5000, 2500);
  const UUID checkoutA_ = UUID::random();
  const UUID checkoutB_ = UUID::random();
};

}  // namespace velmora::testing
