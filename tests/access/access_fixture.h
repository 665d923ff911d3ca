#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/access/email_access_model.h"
#include "app/state/app_store.h"
#include "async/async_test_support.h"
#include "common/fake_repository.h"
#include "core/async/manual_clock.h"

namespace velmora::testing {

// The form's model on the real store over the fake repository, both clocks manual.
class AccessModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppStoreEnvironment environment;
    environment.clock = clock_;
    environment.wallClock = wallClock_;
    store_ = std::make_unique<AppStore>(repository_, std::move(environment));
    form_.setStore(store_.get());
    form_.setClock(wallClock_);
    form_.appeared();
  }

  // A code sent at the wall clock's now, good for ten minutes, resendable after `resendIn`.
  EmailChallenge challenge(double resendIn = 60) const {
    const Date now = wallClock_->now();
    return EmailChallenge{"0b8f6a1e-3d4c-4f5a-9b6c-7d8e9f0a1b2c", "secret", "d***@example.com",
                          now + 600, now + resendIn};
  }
  // The store publishes `sent` as the answer to a code request.
  void receiveCode(const EmailChallenge& sent) {
    repository_->onRequestEmailCode = [sent] { return sent; };
    store_->requestEmailCode(QStringLiteral("a@example.com"), false);
    settle();
  }

  static std::string utf8(const QString& text) { return text.toStdString(); }

  std::shared_ptr<FakeRepository> repository_ = std::make_shared<FakeRepository>();
  std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>(0);
  std::shared_ptr<ManualClock> wallClock_ = std::make_shared<ManualClock>(800'000'000);
  std::unique_ptr<AppStore> store_;
  EmailAccessModel form_;
};

}  // namespace velmora::testing
