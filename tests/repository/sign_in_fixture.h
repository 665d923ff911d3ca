/*
 * Starts a fake service, builds a repository from its address and certificate authority, and lets
 * tests run code on the repository's actor or look at the requests the service received. SetUp
 * works in a fixed order, since the model and the configuration both need the started service and
 * the repository takes the finished configuration.
 */
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "async/async_test_support.h"
#include "core/repository/velmora_repository.h"
#include "repository/area_probes.h"
#include "repository/repository_fixture.h"
#include "tools/fake-service/fake_service.h"
#include "tools/fake-service/service_model.h"

namespace velmora::testing {

// A repository against the fake service over TLS on loopback, signed out, with one account
// in the model and an application whose activity the test switches.
class SignInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fake_.start());
    model_ = &fake_.installModel();
    account_ = model_->addAccount().id;
    RepositoryConfiguration configuration =
        parts_.configuration(fake_.api().baseUrl().toString().toStdString());
    configuration.http.extraCACertificatesPEM = fake_.authority().caPem().toStdString();
    configuration.http.exchangeBound = std::chrono::seconds(5);
    // The callback holds its own share of the flag, so it stays valid however long the repository
    // keeps it, and a later change to active_ shows at the next call.
    configuration.applicationIsActive = [active = active_]() -> QCoro::Task<bool> {
      co_return active->load();
    };
    // Copied out now, because the configuration is moved into the repository below.
    webBaseURL_ = configuration.endpoints.webBaseURL;
    model_->setPairingPage(QString::fromStdString(webBaseURL_ + "/cihaz"));
    repository_ = std::make_unique<VelmoraRepository>(std::move(configuration));
  }

  template <typename F>
  auto onActor(F call) {
    return finish(repository_->executor().run(std::move(call)));
  }

  RepositoryActor& actor() { return repository_->actor(); }

  std::optional<StoredSession> currentSession() {
    // The dereference takes off the layer finish() adds; the optional that remains is empty when
    // there is no session.
    return *onActor([this] { return SessionAreaProbe::session(actor()); }).value;
  }

  // The JSON body of the last request to `path`.
  nlohmann::json lastBody(const QString& path) const {
    const auto requests = fake_.api().requestsTo(path);
    // With no request yet the result is JSON null, not a parse error.
    if (requests.isEmpty()) return nullptr;
    return nlohmann::json::parse(requests.last().body.toStdString());
  }

  qsizetype requestsTo(const QString& path) const { return fake_.api().requestsTo(path).size(); }

  fake::FakeService fake_;
  fake::ServiceModel* model_ = nullptr;
  QString account_;
  std::string webBaseURL_;
  std::shared_ptr<std::atomic<bool>> active_ = std::make_shared<std::atomic<bool>>(true);
  RepositoryParts parts_;
  // Declared last and so destroyed first, while the fake service and the parts still exist.
  std::unique_ptr<VelmoraRepository> repository_;
};

}  // namespace velmora::testing
