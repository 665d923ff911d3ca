// The ways in, end to end: the form's and the welcome offer's models on the real store, the
// real repository and the fake service over TLS. A code is read back from the service, as a
// person would read it from the mail.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "app/access/email_access_model.h"
#include "app/access/welcome_view_model.h"
#include "app/state/app_store.h"
#include "core/async/manual_clock.h"
#include "core/replies/service_readers.h"
#include "core/repository/velmora_repository.h"
#include "common/store_service_fixture.h"
#include "repository/repository_fixture.h"
#include "tools/fake-service/fake_service.h"
#include "tools/fake-service/service_model.h"

namespace velmora {
namespace {

bool waitUntil(const std::function<bool()>& done) {
  return fake::waitUntil(done, std::chrono::seconds(15));
}

class AccessServiceTest : public testing::StoreServiceFixture {
 protected:
  void SetUp() override {
    startServiceWithAccount();
    if (HasFatalFailure()) return;
    model_->setAccountEmail(account_, "demo@example.com", "demo-password");
    // A new address registers into an account that may play and is offered the welcome.
    fake::ServiceModel::RegistrationDefaults registration;
    registration.grant = grant_;
    registration.welcome = fake::WelcomeOfferState::pending();
    model_->setRegistrationDefaults(registration);
    makeStore();
    store_->start();
    ASSERT_TRUE(waitUntil([&] { return !store_->startupID(); }));
    form_.setStore(store_.get());
    form_.appeared();
  }

  void TearDown() override {
    form_.setStore(nullptr);
    StoreServiceFixture::TearDown();
  }

  // Asks for a code and enters the one the service sent to `email`.
  void enterSentCode(const QString& email) {
    form_.requestCode();
    ASSERT_TRUE(waitUntil([&] { return !store_->signingIn(); }));
    ASSERT_EQ(form_.step(), EmailAccessModel::Step::code) << store_->error().value_or("");
    const auto sent = model_->lastEmailChallenge(email);
    ASSERT_TRUE(sent.has_value());
    form_.setCode(sent->code);
    form_.submit();
  }

  // Signed in, past the welcome offer, with the catalogues the main view shows loaded.
  bool inMainView() const {
    return store_->hasSession() && !store_->showWelcome() && !store_->loadingCatalogs() &&
           !store_->catalogs().empty();
  }

  EmailAccessModel form_;
};

TEST_F(AccessServiceTest, CodeSignInReachesTheMainView) {
  form_.switchMode(EmailAccessMode::code);
  form_.setEmail("Demo@Example.com");
  enterSentCode("demo@example.com");
  ASSERT_TRUE(waitUntil([&] { return inMainView(); })) << store_->error().value_or("");
  EXPECT_EQ(store_->accountID(), account_);
  EXPECT_EQ(store_->route(), AppRoute::home);
  EXPECT_FALSE(store_->emailChallenge());
}

TEST_F(AccessServiceTest, PasswordSignInWithAWrongPasswordShowsTheRefusalThenSignsIn) {
  form_.setEmail("demo@example.com");
  form_.setPassword("wrong-password");
  form_.setFocus(EmailAccessModel::Field::password);
  form_.submit();
  ASSERT_TRUE(waitUntil([&] { return !store_->signingIn(); }));
  EXPECT_FALSE(store_->hasSession());
  EXPECT_TRUE(store_->error().has_value());
  EXPECT_EQ(form_.email(), "demo@example.com");

  form_.setPassword("demo-password");
  form_.submit();
  ASSERT_TRUE(waitUntil([&] { return inMainView(); })) << store_->error().value_or("");
  EXPECT_FALSE(store_->error());
}

TEST_F(AccessServiceTest, RegistrationReachesTheWelcomeOfferAndAChoiceTheMainView) {
  form_.switchMode(EmailAccessMode::register_);
  form_.setFirstName("Deniz");
  form_.setLastName("Yılmaz");
  form_.setEmail("deniz@example.com");
  form_.setPassword("yeni-sifre-123");
  enterSentCode("deniz@example.com");
  ASSERT_TRUE(waitUntil([&] { return store_->hasSession(); })) << store_->error().value_or("");
  EXPECT_TRUE(store_->showWelcome());
  const auto registered = model_->accountByEmail("deniz@example.com");
  ASSERT_TRUE(registered.has_value());
  EXPECT_EQ(model_->accountContact(registered->id).firstName, "Deniz");
  EXPECT_EQ(model_->accountPassword(registered->id), "yeni-sifre-123");

  WelcomeViewModel welcome;
  welcome.setStore(store_.get());
  welcome.choose(true);
  ASSERT_TRUE(waitUntil([&] { return !welcome.submitting(); }));
  ASSERT_TRUE(waitUntil([&] { return inMainView(); })) << store_->error().value_or("");
  EXPECT_EQ(model_->welcomeChoices(registered->id), QStringList{"monthly"});
  // The discount goes on to the packages.
  EXPECT_TRUE(store_->showPackages());
}

TEST_F(AccessServiceTest, CodeForANewAddressTurnsIntoTheRegistrationWithTheAddressLocked) {
  form_.switchMode(EmailAccessMode::code);
  form_.setEmail("yeni@example.com");
  enterSentCode("yeni@example.com");
  ASSERT_TRUE(waitUntil([&] { return !store_->signingIn(); }));
  EXPECT_EQ(form_.mode(), EmailAccessMode::register_);
  EXPECT_TRUE(form_.emailLocked());
  form_.setFirstName("Ada");
  form_.setLastName("Kaya");
  form_.setFocus(EmailAccessModel::Field::password);
  form_.submit();
  ASSERT_TRUE(waitUntil([&] { return store_->hasSession(); })) << store_->error().value_or("");
  EXPECT_TRUE(store_->showWelcome());
  EXPECT_TRUE(model_->accountByEmail("yeni@example.com").has_value());
  // The catalogues load behind the offer.
  ASSERT_TRUE(waitUntil([&] { return !store_->catalogs().empty() && !store_->loadingCatalogs(); }));
}

}  // namespace
}  // namespace velmora
