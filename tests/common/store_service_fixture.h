#pragma once

// The real store on the real repository, against the fake service over TLS on loopback, with one
// account whose panel grant the fake panel accepts. The scenario fixtures derive from it and add
// what their story needs (an e-mail login, registration defaults, analytics).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <utility>

#include "app/state/app_store.h"
#include "core/async/await_release.h"
#include "core/async/manual_clock.h"
#include "core/replies/service_readers.h"
#include "core/repository/velmora_repository.h"
#include "repository/repository_fixture.h"
#include "tools/fake-service/fake_service.h"
#include "tools/fake-service/service_model.h"

namespace velmora::testing {

class StoreServiceFixture : public ::testing::Test {
 protected:
  // Starts the service and adds the account with its panel grant.
  void startServiceWithAccount() {
    ASSERT_TRUE(fake_.start());
    model_ = &fake_.installModel();
    auto& panel = fake_.installPanelModel();
    installBuiltInPanelOrigin(fake_.panel().baseUrl().toString().toStdString());
    grant_.origin = fake_.panel().baseUrl().toString();
    grant_.username = "user";
    grant_.password = "secret";
    panel.acceptCredentials(grant_.username, grant_.password);
    account_ = model_->addAccount({"", "ABCD1234"}).id;
    model_->setProviderGrant(account_, grant_);
  }

  // The repository trusting the service's CA, and the store over it on the manual clock.
  void makeStore(AppStoreEnvironment environment = {}) {
    RepositoryConfiguration configuration =
        parts_.configuration(fake_.api().baseUrl().toString().toStdString());
    configuration.http.extraCACertificatesPEM = fake_.authority().caPem().toStdString();
    configuration.http.exchangeBound = std::chrono::seconds(5);
    repository_ = std::make_shared<VelmoraRepository>(std::move(configuration));
    environment.clock = clock_;
    store_ = std::make_unique<AppStore>(repository_, std::move(environment));
  }

  void TearDown() override {
    const std::weak_ptr<VelmoraRepository> repository = repository_;
    store_.reset();
    repository_.reset();
    // Tasks of the store that still hold the repository end at their next resumption; the
    // repository goes with the last of them, after the cache work it handed to workers.
    EXPECT_TRUE(awaitRelease(repository, std::chrono::seconds(5)))
        << "the repository outlives the test";
    installBuiltInPanelOrigin(defaultBuiltInPanelOrigin());
    // Nothing of the test is left behind, nor lands there afterwards.
    EXPECT_TRUE(parts_.folder.remove());
    EXPECT_FALSE(std::filesystem::exists(parts_.folder.path().toStdString()));
  }

  fake::FakeService fake_;
  fake::ServiceModel* model_ = nullptr;
  fake::ProviderGrant grant_;
  QString account_;
  RepositoryParts parts_;
  std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>(0);
  std::shared_ptr<VelmoraRepository> repository_;
  std::unique_ptr<AppStore> store_;
};

}  // namespace velmora::testing
