#pragma once

// The account screen's tests: the real store on the real repository against the fake service,
// signed in to an account with contact data, two viewer profiles and a membership.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include <QUrl>

#include "async/async_test_support.h"
#include "common/store_service_fixture.h"

namespace velmora::testing {

class AccountServiceTest : public StoreServiceFixture {
 public:
  inline static const QString kChildren = "0B7E6F4C-1D2E-4F3A-9B8C-7D6E5F4A3B2C";
  inline static const QString kGuest = "5A1C2E3D-4B5F-4A6B-8C7D-9E0F1A2B3C4D";
  inline static const QString kEmail = "ayse@ornek.com";
  inline static const QString kPassword = "parola-123";

  static fake::AccountContact sampleContact() {
    fake::AccountContact contact;
    contact.firstName = "Ayşe";
    contact.lastName = "Yılmaz";
    contact.email = kEmail;
    contact.phone = "+90 555 111 22 33";
    contact.profiles = {{kChildren, "Çocuklar"}, {kGuest, "ilknur"}};
    return contact;
  }

 protected:
  void SetUp() override { prepare(); }

  // Starts the service with the account, makes the store (links recorded in `opened_`) and
  // signs in with the account's password.
  void prepare() {
    startServiceWithAccount();
    if (::testing::Test::HasFatalFailure()) return;
    model_->setAccountEmail(account_, kEmail, kPassword);
    model_->setAccountContact(account_, sampleContact());
    model_->setMembership(
        account_, {true, R"([{"slug":"aylik-1","renews":true,"endsAt":1805025600,
                             "nextAmount":19900,"currency":"try"}])"});
    AppStoreEnvironment environment;
    environment.defaults = parts_.defaults;
    environment.webBaseURL = "https://velmora.tv";
    environment.openURL = [this](const QUrl& url) { opened_.push_back(url); };
    makeStore(std::move(environment));
    signIn();
  }

  void signIn() {
    const auto signedIn = finish(store_->perform(
        EmailAction{EmailAction::Password{kEmail.toStdString(), kPassword.toStdString()}}));
    ASSERT_FALSE(signedIn.error);
    ASSERT_TRUE(store_->session()) << store_->error().value_or("no error");
  }

  // The real repository and the fake service on loopback: generous, for busy machines.
  static bool waitUntil(const std::function<bool()>& done) {
    return fake::waitUntil(done, std::chrono::seconds(15));
  }

  std::vector<QUrl> opened_;
};

// Ends the main window the window tests share for the process (its store, repository and
// folder with it); called once the tests have run, while the application object still exists.
void closeAccountWindow();

}  // namespace velmora::testing
