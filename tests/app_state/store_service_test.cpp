// The store on the real repository and the fake service over TLS: a stored session restored at
// start-up, the account page, a refresh, and sign-out.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <memory>

#include "app/state/app_store.h"
#include "async/async_test_support.h"
#include "core/async/manual_clock.h"
#include "core/model/velmora_error.h"
#include "core/replies/service_readers.h"
#include "core/repository/velmora_repository.h"
#include "common/store_service_fixture.h"
#include "repository/repository_fixture.h"
#include "tools/fake-service/fake_service.h"
#include "tools/fake-service/service_model.h"

namespace velmora {
namespace {

// The real repository and the fake service on loopback: generous, for busy machines.
bool waitUntil(const std::function<bool()>& done) {
  // Measures real time, not the store's manual clock, and returns false when the time runs out, so
  // callers assert on the result.
  return fake::waitUntil(done, std::chrono::seconds(15));
}

class StoreServiceTest : public testing::StoreServiceFixture {
 protected:
  // A fatal failure in startServiceWithAccount() ends only that function, hence the check before
  // its results are used.
  void SetUp() override {
    startServiceWithAccount();
    if (HasFatalFailure()) return;
    AppStoreEnvironment environment;
    environment.defaults = parts_.defaults;
    makeStore(std::move(environment));
  }

  // A session the service issued, in the vault as an earlier run left it.
  void storeIssuedSession() {
    // The tokens come from the fake service's own model, so it recognises them. Call this before
    // start(), whose restore reads the vault.
    const fake::SessionTokens tokens = model_->issueSession(account_);
    parts_.vault->saveSession(StoredSession{tokens.accessToken.toStdString(),
                                            tokens.refreshToken.toStdString(),
                                            account_.toStdString(), "1234"});
  }
};

// Follows one stored session from the vault through the restore and a refresh to the sign-out,
// each step relying on the state the last one left.
TEST_F(StoreServiceTest, RestoreThenTheAccountPageThenSignOut) {
  // Set before the start so that the restored session already carries the offer showWelcome()
  // depends on.
  model_->setWelcomeOffer(account_, fake::WelcomeOfferState::pending());
  storeIssuedSession();

  store_->start();
  // startupID() becomes empty whether or not a session was found, so the session needs its own
  // check.
  ASSERT_TRUE(waitUntil([&] { return !store_->startupID(); }));
  ASSERT_TRUE(store_->session()) << store_->error().value_or("no error");
  EXPECT_EQ(store_->session()->account.id, account_.toStdString());
  EXPECT_TRUE(store_->accountCanPlay());
  EXPECT_EQ(store_->accountPackageTitle(), "Aylık Paket");
  EXPECT_EQ(store_->loadedScope(), account_.toStdString() + ":v1");
  EXPECT_TRUE(store_->showWelcome());
  EXPECT_EQ(store_->route(), AppRoute::home);
  EXPECT_FALSE(store_->error());

  store_->select(AppRoute::account);
  EXPECT_EQ(store_->route(), AppRoute::account);

  // A refresh reads the same account again: nothing of the scope changes.
  const UUID generation = store_->generation();
  // Unlike the wait above, this runs the refresh itself to its end, so the generation can be
  // compared right away.
  auto refreshed = testing::finish(store_->refreshSession());
  ASSERT_FALSE(refreshed.error);
  EXPECT_EQ(store_->generation(), generation);
  EXPECT_TRUE(store_->session());
  EXPECT_FALSE(store_->error());

  auto signedOut = testing::finish(store_->signOut());
  ASSERT_FALSE(signedOut.error);
  EXPECT_FALSE(store_->session());
  EXPECT_FALSE(store_->signingIn());
  EXPECT_EQ(store_->route(), AppRoute::account);
  // With the vault empty, a later start has no session to restore.
  EXPECT_EQ(parts_.vault->loadSession(), std::nullopt);
  // Asks the repository directly: it must have dropped its tokens too, not only the store its
  // session.
  EXPECT_EQ(testing::finish(repository_->refreshSession()).errorAs<VelmoraError>(),
            VelmoraError::authentication);
}

// An empty vault is a normal start: the restore ends without a session, an error or a request to
// reload the account.
TEST_F(StoreServiceTest, NothingStoredLeavesTheSignInScreens) {
  store_->start();
  ASSERT_TRUE(waitUntil([&] { return !store_->startupID(); }));
  EXPECT_FALSE(store_->session());
  EXPECT_FALSE(store_->error());
  EXPECT_FALSE(store_->needsAccountReload());
}

// A purchase over the billing routes: the catalogue, a checkout with its page, a status that
// turns active, and the session refreshed with the new package.
TEST_F(StoreServiceTest, APurchaseThatTurnsActiveRefreshesTheSession) {
  // The first charge of 99900 differs from the full amount of 199900, so the checkout recorded by
  // the service shows which of the two was sent. The slug is also the key under which the attempt
  // is looked up below.
  model_->setBillingPlans(R"([{"slug":"yillik","title":"Yıllık Paket","users":2,
      "durationMonths":12,"billingDays":365,"amountMinor":199900,"firstChargeMinor":99900,
      "currency":"TRY"}])");
  storeIssuedSession();
  store_->start();
  ASSERT_TRUE(waitUntil([&] { return !store_->startupID(); }));
  ASSERT_TRUE(store_->session()) << store_->error().value_or("no error");
  EXPECT_EQ(store_->accountPackageTitle(), "Aylık Paket");

  // The pointer is kept for the whole test, which relies on the store returning the same object
  // each time, even after the sign-out.
  StripePurchaseStore* purchases = store_->purchases();
  EXPECT_EQ(store_->purchases(), purchases);
  purchases->setPresented(true);
  ASSERT_FALSE(testing::finish(purchases->loadPlans()).error);
  // A failure may show up as a message rather than as an error of the task, so the result is
  // checked separately and the message printed.
  ASSERT_EQ(purchases->plans().size(), 1u) << purchases->message().value_or("no message");
  const StripePlan plan = purchases->plans()[0];

  ASSERT_FALSE(testing::finish(purchases->startCheckout(plan, false)).error);
  ASSERT_TRUE(purchases->checkoutID()) << purchases->message().value_or("no message");
  ASSERT_TRUE(purchases->presentationURL());
  // The page address is checked against the base URL of the service in use, which here is the fake
  // one.
  EXPECT_TRUE(StripeCheckout::isValidEmbedURL(*purchases->presentationURL(),
                                              fake_.api().baseUrl().toString().toStdString()));
  const auto checkouts = model_->checkouts(account_);
  ASSERT_EQ(checkouts.size(), 1);
  EXPECT_EQ(checkouts[0].expectedFirstChargeMinor, 99900);
  // The key the service received is the one kept for this plan, so the attempt and the recorded
  // checkout can be matched.
  EXPECT_EQ(checkouts[0].idempotencyKey.toStdString(),
            purchases->attempts().at("yillik").lowerString());
  ASSERT_TRUE(waitUntil([&] { return purchases->status().has_value(); }));
  EXPECT_EQ(purchases->status(), StripePaymentStatus::awaitingPayment);

  // The account gets its new package before the checkout turns active. In the other order the
  // refresh that follows the active status could still read "Aylık Paket".
  fake::AccountStatus upgraded;
  upgraded.packageTitle = QStringLiteral("Yıllık Paket");
  model_->setAccountStatus(account_, upgraded);
  ASSERT_TRUE(model_->setCheckoutStatus(account_, checkouts[0].id, "active"));
  // The manual clock does not move by itself, so the wait before the next status read is passed by
  // hand. The replies still take real time, hence the waitUntil.
  clock_->advance(3);
  // The new title comes only with the refreshed session, so once it shows, the purchase has run
  // its course and the checks below need no wait.
  ASSERT_TRUE(waitUntil([&] { return store_->accountPackageTitle() == "Yıllık Paket"; }));
  EXPECT_EQ(purchases->status(), StripePaymentStatus::active);
  EXPECT_EQ(purchases->presentationURL(), std::nullopt);
  EXPECT_EQ(purchases->message(), std::nullopt);
  EXPECT_TRUE(store_->session());

  // Signing out forgets the purchase and its keys.
  ASSERT_FALSE(testing::finish(store_->signOut()).error);
  // The sign-out empties the purchase store but does not replace it, so pointers to it held
  // elsewhere stay usable.
  EXPECT_EQ(store_->purchases(), purchases);
  EXPECT_EQ(purchases->checkoutID(), std::nullopt);
  EXPECT_TRUE(purchases->plans().empty());
  EXPECT_TRUE(purchases->attempts().empty());
  EXPECT_FALSE(purchases->presented());
}

}  // namespace
}  // namespace velmora
