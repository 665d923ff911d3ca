// The purchase store's catalogue, checkout starts and replacements, its idempotency keys, the
// payment page's requests and what a reset drops.
#include <gtest/gtest.h>

#include "app_state/purchase_fixture.h"

namespace velmora {
namespace {

using testing::BillingCall;

class PurchaseCheckoutTest : public testing::PurchaseFixture {};

// A failed load leaves no packages and ends the loading state, and the message is the text that
// belongs to the error's code.
TEST_F(PurchaseCheckoutTest, ACatalogueLoadFailsWithTheRefusalsText) {
  billing_->onPlans = [](const BillingCall&) -> StripePlanCatalog {
    throw StripeBillingError(StripeBillingError::invalidResponse);
  };
  run(store_->loadPlans());
  EXPECT_TRUE(store_->plans().empty());
  EXPECT_FALSE(store_->loading());
  EXPECT_EQ(store_->message(),
            StripeBillingError::description(StripeBillingError::invalidResponse));

  // A followed checkout keeps the catalogue as it is.
  loadCatalog({monthly_});
  startWith(monthly_, checkoutA_, StripePaymentStatus::awaitingPayment);
  run(store_->loadPlans());
  // The failed load and loadCatalog make 2. The load tried during the followed checkout sent
  // nothing, or this would be 3.
  EXPECT_EQ(billing_->count("plans"), 2u);
}

TEST_F(PurchaseCheckoutTest, ThePackagesAsRows) {
  // The model is fetched before any package is loaded and must be the same object after a reset,
  // so a view bound to it stays valid while its rows come and go.
  StripePlanListModel* rows = store_->planItems();
  loadCatalog({monthly_, yearly_});
  ASSERT_EQ(rows->rowCount(), 2);
  EXPECT_EQ(rows->property("count").toInt(), 2);
  const auto roles = rows->roleNames();
  // Finds a role's number from its name. An unknown name gives -1, so a renamed role fails the
  // cell checks.
  const auto role = [&](const QByteArray& name) { return roles.key(name, -1); };
  const auto cell = [&](int row, const QByteArray& name) {
    return rows->data(rows->index(row), role(name));
  };
  EXPECT_EQ(cell(0, "slug").toString(), "aylik");
  EXPECT_EQ(cell(0, "title").toString(), "Paket aylik");
  EXPECT_EQ(cell(0, "amountMinor").toLongLong(), 19900);
  EXPECT_EQ(cell(0, "firstChargeMinor").toLongLong(), 9900);
  EXPECT_EQ(cell(0, "currency").toString(), "TRY");
  EXPECT_EQ(cell(1, "billingDays").toLongLong(), 30);
  // A package without a first charge gives an invalid value, not 0, so that it cannot be read as a
  // free start.
  EXPECT_FALSE(cell(1, "firstChargeMinor").isValid());

  store_->reset();
  EXPECT_EQ(store_->planItems(), rows);
  EXPECT_EQ(rows->rowCount(), 0);
}

TEST_F(PurchaseCheckoutTest, ReplacementConfirmation) {
  struct Case {
    const char* name;
    std::optional<StripePendingCheckout> pending;
    StripePlan plan;
    bool confirm;
  };
  // An open checkout for the given package, waiting for payment unless another status is passed.
  // The charge may be unknown.
  const auto open = [&](std::string slug, std::optional<std::int64_t> charge,
                        StripePaymentStatus status = StripePaymentStatus::awaitingPayment) {
    return std::optional(StripePendingCheckout{checkoutA_, std::move(slug), charge, status});
  };
  // Only a checkout awaiting payment asks for confirmation. Another package does; the same one
  // does when its known charge differs from what would be charged now, the first charge or else
  // the full amount. monthly_ starts at 9900, so a pending 19900 asks even though that is its full
  // price; plan "c" at 100 against a pending 100 does not, at 200 it does.
  const std::vector<Case> cases = {
      {"nothing open", std::nullopt, monthly_, false},
      {"open but processing", open("yillik", 100, StripePaymentStatus::processing), monthly_,
       false},
      {"another package", open("yillik", std::nullopt), monthly_, true},
      {"same package, no charge", open("aylik", std::nullopt), monthly_, false},
      {"same package, its first charge", open("aylik", 9900), monthly_, false},
      {"same package, another charge", open("aylik", 19900), monthly_, true},
      {"no first charge, the amount", open("c", 100), testing::makePlan("c", 100), false},
      {"no first charge, another amount", open("c", 100), testing::makePlan("c", 200), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store_->reset();
    loadCatalog({c.plan}, c.pending);
    EXPECT_EQ(store_->needsReplacementConfirmation(c.plan), c.confirm);
    if (!c.confirm) continue;
    // Unconfirmed, nothing happens at all.
    run(store_->startCheckout(c.plan, false));
    EXPECT_EQ(store_->checkoutID(), std::nullopt);
    // The calls are not cleared between cases, so the sum covers all of them: no unconfirmed start
    // has abandoned or started anything.
    EXPECT_EQ(billing_->count("abandon") + billing_->count("start"), 0u);
  }
}

TEST_F(PurchaseCheckoutTest, APlanNotInTheCatalogueIsIgnored) {
  loadCatalog({monthly_});
  StripePlan changed = monthly_;
  // The plan is compared whole, so the same slug with an amount off by one is not the package on
  // offer. A start must not go out at a price the catalogue no longer shows.
  changed.amountMinor += 1;
  run(store_->startCheckout(changed, false));
  EXPECT_EQ(billing_->count("start"), 0u);
  EXPECT_EQ(store_->selected(), std::nullopt);
  EXPECT_TRUE(store_->attempts().empty());
}

TEST_F(PurchaseCheckoutTest, AStartWhileTheSheetIsHiddenPollsWithoutAPage) {
  loadCatalog({monthly_});
  startWith(monthly_, checkoutA_, StripePaymentStatus::awaitingPayment);
  const auto starts = billing_->callsNamed("start");
  ASSERT_EQ(starts.size(), 1u);
  // The start sends the first charge, 9900, and not the full 19900, as the amount the user was
  // shown.
  EXPECT_EQ(starts[0].expected, 9900);
  // With the sheet hidden the page is not kept for showing, but the checkout is followed and
  // polled all the same.
  EXPECT_EQ(store_->presentationURL(), std::nullopt);
  EXPECT_EQ(store_->status(), StripePaymentStatus::awaitingPayment);
  EXPECT_FALSE(store_->loading());
  EXPECT_TRUE(store_->polling());
}

TEST_F(PurchaseCheckoutTest, AFailedStartKeepsTheKeyForTheRetry) {
  loadCatalog({monthly_});
  billing_->onStart = [](const BillingCall&) -> StripeCheckout {
    throw StripeBillingError(StripeBillingError::unavailable);
  };
  run(store_->startCheckout(monthly_, false));
  EXPECT_EQ(store_->message(), StripeBillingError::description(StripeBillingError::unavailable));
  // The package stays selected after the failure, while no checkout is followed because none was
  // named.
  EXPECT_EQ(store_->selected(), monthly_);
  EXPECT_EQ(store_->checkoutID(), std::nullopt);
  EXPECT_FALSE(store_->loading());

  startWith(monthly_, checkoutA_, StripePaymentStatus::awaitingPayment);
  const auto starts = billing_->callsNamed("start");
  ASSERT_EQ(starts.size(), 2u);
  // The retry sends the same idempotency key. If the failed start did reach the service, the
  // second one counts as the same request and not as another purchase.
  EXPECT_EQ(starts[0].key, starts[1].key);
  EXPECT_EQ(store_->message(), std::nullopt);
}

TEST_F(PurchaseCheckoutTest, AnOpenCheckoutNamedByTheServiceIsFollowedWithTheStartsKey) {
  // The slug comes from the service. Without one the followed package is the chosen monthly_; with
  // "yillik" it is yearly_, although monthly_ was chosen.
  struct Case {
    std::optional<std::string> slug;
    std::optional<StripePlan> followed;
  };
  for (const Case& c : {Case{std::nullopt, monthly_}, Case{"yillik", yearly_}}) {
    SCOPED_TRACE(c.slug.value_or("no slug"));
    store_->reset();
    // Cleared for each case so that index 0 below is this case's own start.
    billing_->calls.clear();
    loadCatalog({monthly_, yearly_});
    billing_->onStart = [&](const BillingCall&) -> StripeCheckout {
      throw StripeBillingError::openCheckout(checkoutB_, c.slug);
    };
    answerStatus(StripePaymentStatus::awaitingPayment);
    run(store_->startCheckout(monthly_, false));
    EXPECT_EQ(store_->checkoutID(), checkoutB_);
    EXPECT_EQ(store_->selected(), c.followed);
    EXPECT_EQ(store_->message(), std::nullopt);
    EXPECT_FALSE(store_->loading());
    // The start's key stays with the chosen package; the followed one has a key too.
    EXPECT_EQ(store_->attempts().at(monthly_.slug), *billing_->callsNamed("start")[0].key);
    EXPECT_TRUE(store_->attempts().contains(c.followed->slug));
    settle();
    // The poll must ask about checkoutB_, the one the service named, since the start itself gave
    // no checkout.
    EXPECT_EQ(billing_->callsNamed("status").back().id, checkoutB_);
  }
}

TEST_F(PurchaseCheckoutTest, AConfirmedReplacement) {
  using S = StripePaymentStatus;
  // The status that answers the abandon decides. Expired or failed means the old checkout can no
  // longer be paid, so the new one starts. Processing or still awaiting payment means it may yet
  // be paid, so it is followed and nothing is started.
  struct Case {
    const char* name;
    S abandoned;
    bool started;
  };
  const std::vector<Case> cases = {
      {"expired", S::expired, true},
      {"failed", S::failed, true},
      {"paid meanwhile", S::processing, false},
      {"still open", S::awaitingPayment, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store_->reset();
    billing_->calls.clear();
    const StripePendingCheckout pending{checkoutA_, yearly_.slug, std::nullopt,
                                        S::awaitingPayment};
    loadCatalog({monthly_, yearly_}, pending);
    // A key for the old package from an earlier adoption.
    store_->resumePendingCheckout();
    // Clearing leaves the checkout but keeps both the key and the pending entry. The abandon below
    // takes checkoutA_ from that entry.
    store_->clearCheckout();
    const UUID oldKey = store_->attempts().at(yearly_.slug);
    billing_->onAbandon = [&](const BillingCall&) { return c.abandoned; };
    billing_->onStart = [&](const BillingCall&) { return testing::makeCheckout(checkoutB_); };
    answerStatus(S::awaitingPayment);

    run(store_->startCheckout(monthly_, true));
    ASSERT_EQ(billing_->callsNamed("abandon").size(), 1u);
    EXPECT_EQ(billing_->callsNamed("abandon")[0].id, checkoutA_);
    EXPECT_FALSE(store_->loading());
    EXPECT_EQ(store_->message(), std::nullopt);
    if (c.started) {
      // With the old checkout over, its pending entry and its key both go, so a later start of
      // yearly_ cannot reuse a key that belongs to an ended checkout.
      EXPECT_EQ(store_->pending(), std::nullopt);
      EXPECT_FALSE(store_->attempts().contains(yearly_.slug));
      const auto starts = billing_->callsNamed("start");
      ASSERT_EQ(starts.size(), 1u);
      EXPECT_EQ(starts[0].slug, monthly_.slug);
      EXPECT_EQ(starts[0].key, store_->attempts().at(monthly_.slug));
      EXPECT_EQ(starts[0].expected, monthly_.firstChargeMinor);
      EXPECT_EQ(store_->checkoutID(), checkoutB_);
    } else {
      // The chosen monthly_ gives way to the checkout that is still alive: its package is selected
      // again, and its key is the one from before.
      EXPECT_EQ(store_->pending(), pending);
      EXPECT_EQ(billing_->count("start"), 0u);
      EXPECT_EQ(store_->checkoutID(), checkoutA_);
      EXPECT_EQ(store_->selected(), yearly_);
      EXPECT_EQ(store_->attempts().at(yearly_.slug), oldKey);
    }
  }
}

// The abandon is refused because yet another checkout is open: that one is followed, and the
// old checkout's price is never shown or sent for it.
TEST_F(PurchaseCheckoutTest, AnAbandonRefusedForAnotherCheckoutNeverCarriesTheOldPrice) {
  // With the slug "haftalik" the followed package is weekly_; without a slug it is yearly_, the
  // package just chosen.
  struct Case {
    std::optional<std::string> slug;
    StripePlan followed;
  };
  for (const Case& c : {Case{"haftalik", weekly_}, Case{std::nullopt, yearly_}}) {
    SCOPED_TRACE(c.slug.value_or("no slug"));
    store_->reset();
    billing_->calls.clear();
    // This comes after the reset, which hides the sheet. It has to be shown, or the store would
    // not ask for the page checked below.
    store_->setPresented(true);
    loadCatalog({monthly_, yearly_, weekly_},
                StripePendingCheckout{checkoutA_, monthly_.slug, 9900,
                                      StripePaymentStatus::awaitingPayment});
    billing_->onAbandon = [&](const BillingCall&) -> StripePaymentStatus {
      throw StripeBillingError::openCheckout(checkoutB_, c.slug);
    };
    billing_->onStart = [&](const BillingCall&) { return testing::makeCheckout(checkoutB_); };
    answerStatus(StripePaymentStatus::awaitingPayment);

    run(store_->startCheckout(yearly_, true));
    EXPECT_EQ(store_->checkoutID(), checkoutB_);
    EXPECT_EQ(store_->selected(), c.followed);
    // The old checkout was for 9900. In the case without a slug the followed package has no first
    // charge, so the expected charge must be empty; a 9900 here would be the old price carried
    // over.
    EXPECT_EQ(store_->expectedFirstChargeMinor(), c.followed.firstChargeMinor);
    settle();  // the first reply asks for the page
    const auto starts = billing_->callsNamed("start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].slug, c.followed.slug);
    EXPECT_EQ(starts[0].expected, c.followed.firstChargeMinor);
    EXPECT_EQ(store_->presentationURL(), testing::embedPage('a'));
  }
}

TEST_F(PurchaseCheckoutTest, KeysAfterLeavingAFinishedCheckout) {
  using S = StripePaymentStatus;
  struct Case {
    S last;
    bool keyKept;
  };
  // A failed or expired checkout gives up its key, so that trying again is a new purchase. One
  // under review or active keeps it: a second start then repeats the first request and cannot
  // become a second payment.
  for (const Case& c : {Case{S::failed, false}, Case{S::expired, false},
                        Case{S::reviewRequired, true}, Case{S::active, true}}) {
    SCOPED_TRACE(rawValue(c.last));
    store_->reset();
    billing_->calls.clear();
    loadCatalog({monthly_});
    startWith(monthly_, checkoutA_, c.last);
    EXPECT_EQ(store_->status(), c.last);
    const UUID first = *billing_->callsNamed("start")[0].key;

    run(store_->returnToPackages());
    EXPECT_EQ(store_->checkoutID(), std::nullopt);
    EXPECT_EQ(store_->status(), std::nullopt);
    EXPECT_EQ(store_->selected(), std::nullopt);
    // Leaving the checkout clears the selection and the status but not the catalogue, so the
    // packages can be shown without another load.
    EXPECT_EQ(store_->plans(), std::vector<StripePlan>{monthly_});
    EXPECT_EQ(store_->attempts().contains(monthly_.slug), c.keyKept);

    startWith(monthly_, checkoutB_, S::awaitingPayment);
    // The calls were cleared for this case, so index 1 is the second start. It has the first one's
    // key exactly when the key was kept.
    EXPECT_EQ(*billing_->callsNamed("start")[1].key == first, c.keyKept);
  }
}

TEST_F(PurchaseCheckoutTest, ASignOutDuringASuspendedStartDropsItsResult) {
  loadCatalog({monthly_});
  store_->setPresented(true);
  // The start stops at a gate inside the billing fake, which leaves the store in the middle of the
  // call when the sign-out comes.
  billing_->held.insert("start");
  billing_->onStart = [this](const BillingCall&) { return testing::makeCheckout(checkoutA_); };
  // capture begins the start without waiting for it; the test awaits the result only after the
  // reset.
  auto start = testing::capture(store_->startCheckout(monthly_, false));
  ASSERT_EQ(billing_->gates.size(), 1u);
  EXPECT_TRUE(store_->loading());
  // The key exists before the reply does, so a start that fails can be retried with it. The reset
  // has to drop it again.
  EXPECT_EQ(store_->attempts().size(), 1u);

  store_->reset();
  EXPECT_FALSE(store_->loading());
  EXPECT_FALSE(store_->presented());
  billing_->releaseAll();
  // A start whose result is dropped still ends normally, with no exception for its caller.
  EXPECT_FALSE(QCoro::waitFor(std::move(start)).error);
  settle();
  EXPECT_EQ(store_->checkoutID(), std::nullopt);
  EXPECT_EQ(store_->presentationURL(), std::nullopt);
  EXPECT_EQ(store_->selected(), std::nullopt);
  EXPECT_EQ(store_->status(), std::nullopt);
  EXPECT_FALSE(store_->loading());
  EXPECT_TRUE(store_->attempts().empty());
  EXPECT_TRUE(store_->plans().empty());
  EXPECT_FALSE(store_->polling());
  // The late reply named a checkout, but the store must not begin to poll it for an account that
  // has signed out.
  EXPECT_EQ(billing_->count("status"), 0u);
}

TEST_F(PurchaseCheckoutTest, OnlyTheNewerOfTwoOverlappingPageRequestsIsHeard) {
  for (const bool olderFails : {false, true}) {
    SCOPED_TRACE(olderFails ? "older fails" : "older succeeds late");
    store_->reset();
    // Gates and holds from the pass before are removed; otherwise the startWith below would be
    // held, and the gate numbers would not begin at 0.
    billing_->gates.clear();
    billing_->held.clear();
    store_->setPresented(true);
    loadCatalog({monthly_});
    startWith(monthly_, checkoutA_, StripePaymentStatus::awaitingPayment);

    billing_->held.insert("start");
    // Gates are numbered in call order: 0 belongs to the older request and 1 to the newer. The
    // newer one is answered first.
    auto older = testing::capture(store_->reopenCheckout());
    auto newer = testing::capture(store_->reopenCheckout());
    ASSERT_EQ(billing_->gates.size(), 2u);
    EXPECT_EQ(store_->presentationURL(), std::nullopt);

    // The fake asks its handler only once the gate opens, so setting it just before gives each
    // request a page of its own: 'n' for the newer, 'o' for the older.
    billing_->onStart = [this](const BillingCall&) { return testing::makeCheckout(checkoutA_, 'n'); };
    billing_->gates[1]->open();
    EXPECT_FALSE(QCoro::waitFor(std::move(newer)).error);
    EXPECT_EQ(store_->presentationURL(), testing::embedPage('n'));

    billing_->onStart = [&](const BillingCall&) -> StripeCheckout {
      if (olderFails) throw VelmoraError(VelmoraError::network);
      return testing::makeCheckout(checkoutA_, 'o');
    };
    billing_->gates[0]->open();
    EXPECT_FALSE(QCoro::waitFor(std::move(older)).error);
    // The older reply changes nothing, whether it brings page 'o' or a network error: the page
    // stays 'n', and no message or loading state comes back.
    EXPECT_EQ(store_->presentationURL(), testing::embedPage('n'));
    EXPECT_EQ(store_->message(), std::nullopt);
    EXPECT_FALSE(store_->loading());
  }
}

TEST_F(PurchaseCheckoutTest, APageRequestAnsweredWithAnotherCheckout) {
  store_->setPresented(true);
  loadCatalog({monthly_});
  startWith(monthly_, checkoutA_, StripePaymentStatus::awaitingPayment);
  // The reply names checkoutB_ while checkoutA_ is followed. Its page must not be shown, as the
  // user would pay for one checkout while the store polls another.
  billing_->onStart = [this](const BillingCall&) { return testing::makeCheckout(checkoutB_); };
  run(store_->reopenCheckout());
  EXPECT_EQ(store_->presentationURL(), std::nullopt);
  EXPECT_EQ(store_->message(),
            StripeBillingError::description(StripeBillingError::invalidResponse));

  // The service says the followed checkout is open but gives no page: a fresh poll decides.
  billing_->onStart = [this](const BillingCall&) -> StripeCheckout {
    throw StripeBillingError::openCheckout(checkoutA_, std::nullopt);
  };
  // Polling may already have sent requests, so the count is taken first and exactly one more is
  // expected.
  const std::size_t polled = billing_->count("status");
  run(store_->reopenCheckout());
  settle();
  EXPECT_EQ(billing_->count("status"), polled + 1);
}

TEST_F(PurchaseCheckoutTest, AnEndedSessionDuringAStartSignsOut) {
  loadCatalog({monthly_});
  billing_->onStart = [](const BillingCall&) -> StripeCheckout {
    throw VelmoraError(VelmoraError::authentication);
  };
  run(store_->startCheckout(monthly_, false));
  // The store reports the ended session through its callback, once, and shows no message of its
  // own, since the sign-out that follows takes the sheet away.
  EXPECT_EQ(sessionEnds_, 1);
  EXPECT_EQ(store_->message(), std::nullopt);
}

}  // namespace
}  // namespace velmora
