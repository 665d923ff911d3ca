// The purchase store inside the application store: made once, reset by every sign-out, and
// its two callbacks wired to the session.
#include <gtest/gtest.h>

#include "app_state/purchase_fixture.h"
#include "app_state/store_fixture.h"

namespace velmora {
namespace {

class PurchaseAppStoreTest : public testing::StoreFixture {
 protected:
  // Both tests load this catalogue first and then take plans()[0], so it must hold at least one
  // package.
  void offerPlan() {
    repository_->onStripePlans = [] {
      return StripePlanCatalog{{testing::makePlan("aylik", 19900)}, std::nullopt};
    };
  }
};

TEST_F(PurchaseAppStoreTest, ABillingCallThatFindsTheSessionEndedSignsOut) {
  startSignedIn(testing::makeSession());
  offerPlan();
  // The refusal has to travel from the billing call through the purchase store's callback to the
  // application store, which signs out and calls logout once.
  repository_->onStartStripeCheckout = []() -> StripeCheckout {
    throw VelmoraError(VelmoraError::authentication);
  };
  StripePurchaseStore* purchases = store_->purchases();
  // Packages and sheet are opened so that the checks below show the sign-out closing them.
  store_->openPackages();
  purchases->setPresented(true);
  run(purchases->loadPlans());
  ASSERT_EQ(purchases->plans().size(), 1u);

  run(purchases->startCheckout(purchases->plans()[0], false));
  settle();
  EXPECT_FALSE(store_->session());
  EXPECT_FALSE(store_->showPackages());
  EXPECT_EQ(repository_->count("logout"), 1u);
  // The sign-out reset the same purchase store.
  EXPECT_EQ(store_->purchases(), purchases);
  EXPECT_FALSE(purchases->presented());
  EXPECT_TRUE(purchases->plans().empty());
  EXPECT_TRUE(purchases->attempts().empty());
  EXPECT_FALSE(purchases->loading());
  EXPECT_EQ(purchases->message(), std::nullopt);
}

TEST_F(PurchaseAppStoreTest, AnActivePurchaseRefreshesTheSession) {
  startSignedIn(testing::makeSession());
  offerPlan();
  const UUID checkout = UUID::random();
  repository_->onStartStripeCheckout = [checkout] { return testing::makeCheckout(checkout); };
  // The first status reply already says the payment is active, and that must lead to exactly one
  // session refresh.
  repository_->onStripeCheckoutStatus = [] { return StripePaymentStatus::active; };
  SessionState upgraded = testing::makeSession();
  // A title of its own shows that the refreshed session was taken over by the store, not merely
  // asked for.
  upgraded.account.packageTitle = "Yıllık Paket";
  repository_->onRefreshSession = [upgraded] { return upgraded; };

  StripePurchaseStore* purchases = store_->purchases();
  run(purchases->loadPlans());
  run(purchases->startCheckout(purchases->plans()[0], false));
  settle();
  EXPECT_EQ(purchases->status(), StripePaymentStatus::active);
  EXPECT_EQ(repository_->count("refreshSession"), 1u);
  EXPECT_EQ(store_->accountPackageTitle(), "Yıllık Paket");
}

}  // namespace
}  // namespace velmora
