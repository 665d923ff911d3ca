// The purchase store's status poll on virtual time: its schedule and its end, what each reply
// does to the payment page, the reopen after an adoption, the active callback and failures.
#include <gtest/gtest.h>

#include "app_state/purchase_fixture.h"

namespace velmora {
namespace {

using testing::BillingCall;

class PurchasePollTest : public testing::PurchaseFixture {};

TEST_F(PurchasePollTest, ExactlyOneHundredEightyRequestsOnTheirSchedule) {
  loadCatalog({monthly_, yearly_});
  startWith(yearly_, checkoutA_, StripePaymentStatus::awaitingPayment);
  ASSERT_EQ(billing_->count("status"), 1u);
  EXPECT_EQ(billing_->callsNamed("status")[0].id, checkoutA_);

  // 3 s apart while fewer than ten pauses have passed, 10 s after: a request neither early
  // nor late.
  for (std::size_t sent = 1; sent < 180; ++sent) {
    const double pause = sent <= 10 ? 3 : 10;
    advance(pause - 0.5);
    ASSERT_EQ(billing_->count("status"), sent) << "early at request " << sent;
    advance(0.5);
    ASSERT_EQ(billing_->count("status"), sent + 1) << "late at request " << sent;
  }
  EXPECT_EQ(clock_->now(), 1720);
  EXPECT_TRUE(store_->polling());

  // The pause after the last request runs out, then the poll is over.
  advance(10);
  EXPECT_FALSE(store_->polling());
  EXPECT_EQ(clock_->pendingAlarms(), 0u);
  advance(100);
  EXPECT_EQ(billing_->count("status"), 180u);
  EXPECT_EQ(store_->status(), StripePaymentStatus::awaitingPayment);
  EXPECT_EQ(billing_->count("start"), 1u);

  // The check-status action starts afresh.
  store_->startPolling();
  settle();
  EXPECT_EQ(billing_->count("status"), 181u);
  advance(3);
  EXPECT_EQ(billing_->count("status"), 182u);
}

TEST_F(PurchasePollTest, AnAdoptedCheckoutGetsItsPageOnceWithItsOwnKeyAndCharge) {
  const StripePendingCheckout pending{checkoutA_, monthly_.slug, 4900,
                                      StripePaymentStatus::awaitingPayment};
  loadCatalog({monthly_, yearly_}, pending);
  store_->setPresented(true);
  billing_->onStart = [this](const BillingCall&) { return testing::makeCheckout(checkoutA_); };
  answerStatus(StripePaymentStatus::awaitingPayment);

  store_->resumePendingCheckout();
  EXPECT_EQ(store_->checkoutID(), checkoutA_);
  EXPECT_EQ(store_->selected(), monthly_);
  EXPECT_EQ(store_->status(), std::nullopt);
  ASSERT_TRUE(store_->attempts().contains(monthly_.slug));
  settle();

  const auto starts = billing_->callsNamed("start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].slug, monthly_.slug);
  EXPECT_EQ(starts[0].key, store_->attempts().at(monthly_.slug));
  // The open checkout is the one followed: its own first charge, not the plan's.
  EXPECT_EQ(starts[0].expected, 4900);
  EXPECT_EQ(store_->presentationURL(), testing::embedPage('a'));
  EXPECT_EQ(store_->pending(), pending);

  for (int i = 0; i < 5; ++i) advance(3);
  EXPECT_EQ(billing_->count("status"), 6u);
  EXPECT_EQ(billing_->count("start"), 1u);
}

// Each script is the replies after a start with the sheet shown; the page is checked after
// each reply.
TEST_F(PurchasePollTest, WhatEachReplyDoesToThePaymentPage) {
  using S = StripePaymentStatus;
  struct Step {
    S reply;
    bool pageShown;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool pollEnds;
  };
  const std::vector<Case> cases = {
      // A bank's verification runs inside the page while the service reports processing.
      {"processing keeps the page", {{S::processing, true}, {S::awaitingPayment, true}}, false},
      {"activation hides it", {{S::paidActivating, false}, {S::paidActivationReview, false}}, false},
      {"review ends", {{S::processing, true}, {S::reviewRequired, false}}, true},
      {"expired ends", {{S::expired, false}}, true},
      {"failed ends", {{S::failed, false}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store_->reset();
    billing_->calls.clear();
    store_->setPresented(true);
    loadCatalog({monthly_});
    startWith(monthly_, checkoutA_, S::awaitingPayment);
    ASSERT_EQ(store_->presentationURL(), testing::embedPage('a'));
    for (const Step& step : c.steps) {
      answerStatus(step.reply);
      advance(3);
      EXPECT_EQ(store_->status(), step.reply);
      EXPECT_EQ(store_->presentationURL().has_value(), step.pageShown) << rawValue(step.reply);
    }
    EXPECT_EQ(store_->polling(), !c.pollEnds);
    // The page that stayed is never fetched again.
    EXPECT_EQ(billing_->count("start"), 1u);
  }
}

TEST_F(PurchasePollTest, BackToAwaitingPaymentWithoutAPageFetchesOneWithTheSameKey) {
  const StripePendingCheckout pending{checkoutA_, yearly_.slug, std::nullopt,
                                      StripePaymentStatus::processing};
  loadCatalog({monthly_, yearly_}, pending);
  store_->setPresented(true);
  answerStatus(StripePaymentStatus::processing);
  // A pending checkout that no longer awaits payment is followed whatever plan is chosen.
  run(store_->startCheckout(monthly_, false));
  settle();
  EXPECT_EQ(store_->checkoutID(), checkoutA_);
  EXPECT_EQ(store_->selected(), yearly_);
  EXPECT_EQ(billing_->count("abandon"), 0u);
  EXPECT_EQ(billing_->count("start"), 0u);
  const UUID key = store_->attempts().at(yearly_.slug);

  billing_->onStart = [this](const BillingCall&) { return testing::makeCheckout(checkoutA_, 'b'); };
  answerStatus(StripePaymentStatus::awaitingPayment);
  advance(3);
  const auto starts = billing_->callsNamed("start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].key, key);
  EXPECT_EQ(starts[0].expected, std::nullopt);
  EXPECT_EQ(store_->presentationURL(), testing::embedPage('b'));
}

TEST_F(PurchasePollTest, ActiveCallsBackExactlyOnceAndEndsThePoll) {
  store_->setPresented(true);
  loadCatalog({monthly_});
  startWith(monthly_, checkoutA_, StripePaymentStatus::paidActivating);
  EXPECT_EQ(store_->presentationURL(), std::nullopt);
  EXPECT_EQ(actives_, 0);

  answerStatus(StripePaymentStatus::active);
  advance(3);
  EXPECT_EQ(store_->status(), StripePaymentStatus::active);
  EXPECT_EQ(actives_, 1);
  EXPECT_FALSE(store_->polling());
  for (int i = 0; i < 20; ++i) advance(10);
  store_->startPolling();  // refused for an active checkout
  settle();
  EXPECT_EQ(billing_->count("status"), 2u);
  EXPECT_EQ(actives_, 1);
  // The key stays: a repeated purchase of the package is the same request.
  EXPECT_TRUE(store_->attempts().contains(monthly_.slug));
}

TEST_F(PurchasePollTest, AFailedRequestShowsTheConnectionTextUntilTheNextReply) {
  loadCatalog({monthly_});
  startWith(monthly_, checkoutA_, StripePaymentStatus::awaitingPayment);
  billing_->onStatus = [](const BillingCall&) -> StripePaymentStatus {
    throw VelmoraError(VelmoraError::network);
  };
  advance(3);
  EXPECT_EQ(store_->message(),
            "Ödeme servisine ulaşılamadı. Bağlantını kontrol edip yeniden dene.");
  billing_->onStatus = [](const BillingCall&) -> StripePaymentStatus {
    throw StripeBillingError(StripeBillingError::limited);
  };
  advance(3);
  EXPECT_EQ(store_->message(), StripeBillingError::description(StripeBillingError::limited));
  answerStatus(StripePaymentStatus::awaitingPayment);
  advance(3);
  EXPECT_EQ(store_->message(), std::nullopt);
  EXPECT_EQ(billing_->count("status"), 4u);
  EXPECT_EQ(sessionEnds_, 0);
}

TEST_F(PurchasePollTest, AnEndedSessionSignsOutAndStopsThePoll) {
  loadCatalog({monthly_});
  startWith(monthly_, checkoutA_, StripePaymentStatus::awaitingPayment);
  billing_->onStatus = [](const BillingCall&) -> StripePaymentStatus {
    throw VelmoraError(VelmoraError::authentication);
  };
  advance(3);
  EXPECT_EQ(sessionEnds_, 1);
  EXPECT_EQ(store_->message(), std::nullopt);
  EXPECT_FALSE(store_->polling());
  for (int i = 0; i < 5; ++i) advance(10);
  EXPECT_EQ(billing_->count("status"), 2u);
  EXPECT_EQ(sessionEnds_, 1);
}

TEST_F(PurchasePollTest, AReplyForACheckoutNoLongerFollowedIsDropped) {
  loadCatalog({monthly_});
  startWith(monthly_, checkoutA_, StripePaymentStatus::awaitingPayment);
  billing_->held.insert("status");
  advance(3);
  ASSERT_EQ(billing_->gates.size(), 1u);
  store_->clearCheckout();
  answerStatus(StripePaymentStatus::active);
  billing_->releaseAll();
  settle();
  EXPECT_EQ(store_->status(), std::nullopt);
  EXPECT_EQ(actives_, 0);
  advance(10);
  EXPECT_EQ(billing_->count("status"), 2u);
}

}  // namespace
}  // namespace velmora
