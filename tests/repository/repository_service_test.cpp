// The repository against the fake service over real TLS on loopback, driven from the test's
// (user-interface) thread through the interface and through run() for the actor's own calls.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "async/async_test_support.h"
#include "core/async/cancellation_error.h"
#include "core/model/email_login_error.h"
#include "core/model/velmora_error.h"
#include "core/repository/velmora_repository.h"
#include "repository/area_probes.h"
#include "repository/repository_fixture.h"
#include "tools/fake-service/fake_service.h"
#include "tools/fake-service/service_model.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::capture;
using testing::finish;
using testing::Outcome;

class RepositoryServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fake_.start());
    model_ = &fake_.installModel();
    account_ = model_->addAccount().id;
    RepositoryConfiguration configuration =
        parts_.configuration(fake_.api().baseUrl().toString().toStdString());
    configuration.http.extraCACertificatesPEM = fake_.authority().caPem().toStdString();
    configuration.http.exchangeBound = 5s;
    repository_ = std::make_unique<VelmoraRepository>(std::move(configuration));
  }

  // Puts a session the service issued into the vault, as a sign-in on an earlier run did.
  StoredSession storeIssuedSession() {
    const fake::SessionTokens tokens = model_->issueSession(account_);
    StoredSession session{tokens.accessToken.toStdString(), tokens.refreshToken.toStdString(),
                          account_.toStdString(), ""};
    parts_.vault->saveSession(session);
    return session;
  }

  // Restores that session; the model serves the account (it may play, but holds no provider
  // grant, so it does not) and its welcome offer.
  void restoreSession() {
    const auto restored = finish(repository_->restore());
    ASSERT_TRUE(restored.value && *restored.value) << "restore did not sign in";
    EXPECT_EQ((*restored.value)->account.id, account_.toStdString());
    EXPECT_FALSE((*restored.value)->account.canPlay);
  }

  // An authorized GET of the model's test endpoint, made on the actor.
  QCoro::Task<bool> ping(std::stop_token stop = {}) {
    auto call = [this, stop = std::move(stop)]() -> QCoro::Task<bool> {
      const JSONObjectReply reply =
          co_await repository_->actor().authorizedJSON("/me/ping", "GET", std::nullopt,
                                                       std::nullopt, std::nullopt, stop);
      co_return jsonString(field(reply.object, "accountId")) == account_.toStdString();
    };
    return repository_->executor().run(std::move(call));
  }

  template <typename F>
  auto onActor(F call) {
    return finish(repository_->executor().run(std::move(call)));
  }

  std::optional<StoredSession> currentSession() {
    return *onActor([this] { return SessionAreaProbe::session(repository_->actor()); }).value;
  }

  fake::FakeService fake_;
  fake::ServiceModel* model_ = nullptr;
  QString account_;
  testing::RepositoryParts parts_;
  std::unique_ptr<VelmoraRepository> repository_;
};

TEST_F(RepositoryServiceTest, RestoreRefreshRequestAndSignOutWhileInFlight) {
  const StoredSession stored = storeIssuedSession();
  restoreSession();
  EXPECT_EQ(currentSession(), stored);

  // The stored access token has expired meanwhile: one refresh, one retry, rotated tokens.
  model_->expireAccessTokens();
  EXPECT_EQ(finish(ping()).value, true);
  EXPECT_EQ(model_->rotationCount(), 1);
  const std::optional<StoredSession> rotated = currentSession();
  ASSERT_TRUE(rotated);
  EXPECT_NE(rotated->refreshToken, stored.refreshToken);
  EXPECT_EQ(parts_.vault->loadSession(), rotated);  // persisted for the next start

  // Sign-out while a request waits for its reply: the reply is dropped as stale.
  // The count is read before the request starts: the service may record it at once.
  model_->setReplyDelay("GET", "/me/ping", 400ms);
  const qsizetype requestsBefore = fake_.api().requestCount();
  auto inFlight = capture(ping());
  ASSERT_TRUE(fake_.api().waitForRequestCount(requestsBefore + 1));
  ASSERT_TRUE(finish(repository_->logout()).value);
  const Outcome<bool> dropped = QCoro::waitFor(std::move(inFlight));
  EXPECT_EQ(dropped.errorAs<VelmoraError>(), VelmoraError::staleSource);
  EXPECT_FALSE(currentSession());
  EXPECT_EQ(parts_.vault->loadSession(), std::nullopt);
  EXPECT_EQ(finish(ping()).errorAs<VelmoraError>(), VelmoraError::authentication);
}

TEST_F(RepositoryServiceTest, ConcurrentUnauthorizedRequestsShareOneRefresh) {
  storeIssuedSession();
  restoreSession();
  model_->expireAccessTokens();
  model_->setReplyDelay("POST", "/auth/refresh", 200ms);
  fake_.api().clearRequests();

  auto first = capture(ping());
  auto second = capture(ping());
  EXPECT_EQ(QCoro::waitFor(std::move(first)).value, true);
  EXPECT_EQ(QCoro::waitFor(std::move(second)).value, true);
  EXPECT_EQ(fake_.api().requestsTo("/auth/refresh").size(), 1);
  EXPECT_EQ(fake_.api().requestsTo("/me/ping").size(), 4);  // two refused, two retried
}

TEST_F(RepositoryServiceTest, ACancelledStarterLeavesTheRotatedTokensAdopted) {
  storeIssuedSession();
  restoreSession();
  model_->expireAccessTokens();
  model_->setReplyDelay("POST", "/auth/refresh", 300ms);

  std::stop_source starter;
  auto cancelled = capture(ping(starter.get_token()));
  ASSERT_TRUE(fake::waitUntil([&] { return model_->refreshCount() == 1; }));
  auto joiner = capture(ping());
  starter.request_stop();

  EXPECT_TRUE(QCoro::waitFor(std::move(cancelled)).cancelled());
  EXPECT_EQ(QCoro::waitFor(std::move(joiner)).value, true);
  // The old refresh token is spent at the service: only the adopted rotation can go on.
  model_->expireAccessTokens();
  EXPECT_EQ(finish(ping()).value, true);
  EXPECT_EQ(model_->rotationCount(), 2);
}

TEST_F(RepositoryServiceTest, RefusedRefreshSignsOutAndAServerErrorDoesNot) {
  struct Case {
    int status;
    VelmoraError::Case error;
    bool signedOut;
  };
  for (const Case c : {Case{401, VelmoraError::authentication, true},
                       Case{403, VelmoraError::authentication, true},
                       Case{500, VelmoraError::network, false}}) {
    SCOPED_TRACE(c.status);
    storeIssuedSession();
    restoreSession();
    model_->expireAccessTokens();
    model_->failNext("POST", "/auth/refresh", c.status);
    EXPECT_EQ(finish(ping()).errorAs<VelmoraError>(), c.error);
    EXPECT_EQ(!currentSession(), c.signedOut);
    EXPECT_EQ(!parts_.vault->loadSession(), c.signedOut);
    ASSERT_TRUE(finish(repository_->logout()).value);
  }
}

TEST_F(RepositoryServiceTest, ASecondUnauthorizedReplySignsOut) {
  storeIssuedSession();
  restoreSession();
  model_->failNext("GET", "/me/ping", 401, 2);
  EXPECT_EQ(finish(ping()).errorAs<VelmoraError>(), VelmoraError::authentication);
  EXPECT_EQ(model_->rotationCount(), 1);
  EXPECT_FALSE(currentSession());
}

TEST_F(RepositoryServiceTest, BadPathsAndNoSessionSendNothing) {
  for (const char* path : {"me/ping", "//me/ping", "/me/ping?x=1"}) {
    auto call = [this, path]() -> QCoro::Task<void> {
      co_await repository_->actor().authorizedJSON(path, "GET");
    };
    storeIssuedSession();
    restoreSession();
    fake_.api().clearRequests();
    EXPECT_EQ(onActor(std::move(call)).errorAs<VelmoraError>(), VelmoraError::authentication)
        << path;
    EXPECT_EQ(fake_.api().requestCount(), 0);
  }
  ASSERT_TRUE(finish(repository_->logout()).value);
  EXPECT_EQ(finish(ping()).errorAs<VelmoraError>(), VelmoraError::authentication);
  EXPECT_EQ(fake_.api().requestCount(), 0);
}

TEST_F(RepositoryServiceTest, RestoreWithAnEmptyVaultAndAbandonedRestores) {
  const auto empty = finish(repository_->restore());
  ASSERT_TRUE(empty.value);
  EXPECT_EQ(*empty.value, std::nullopt);
  EXPECT_EQ(onActor([this] { return repository_->actor().currentAuthGeneration(); }).value, 0u);
  EXPECT_TRUE(*onActor([this] {
                 return SessionAreaProbe::restoreAttempt(repository_->actor()).has_value();
               }).value);

  // A restore that succeeded is finished: abandoning it afterwards keeps the session.
  const StoredSession stored = storeIssuedSession();
  restoreSession();
  ASSERT_TRUE(finish(repository_->cancelPendingRestore()).value);
  EXPECT_EQ(currentSession(), stored);

  // Abandoned after it kept its session without an account: signed out in memory, the vault
  // keeps the session, and the next restore brings it back.
  model_->failNext("GET", "/me", 500);
  EXPECT_EQ(finish(repository_->restore()).errorAs<EmailLoginError>(),
            EmailLoginError::retainedSession);
  ASSERT_TRUE(finish(repository_->cancelPendingRestore()).value);
  EXPECT_FALSE(currentSession());
  EXPECT_EQ(parts_.vault->loadSession(), stored);
  restoreSession();
  EXPECT_EQ(currentSession(), stored);
}

TEST_F(RepositoryServiceTest, RestoreWhoseAccountReadFails) {
  struct Case {
    const char* name;
    std::function<void()> script;
    bool signedOut;  // otherwise the session is retained
  };
  const Case cases[] = {
      {"server error", [this] { model_->failNext("GET", "/me", 500); }, false},
      {"refused after a refresh", [this] { model_->failNext("GET", "/me", 401, 2); }, true},
      // The stored access token has expired and the service refuses the refresh too.
      {"refresh refused",
       [this] {
         model_->expireAccessTokens();
         model_->failNext("POST", "/auth/refresh", 401);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StoredSession stored = storeIssuedSession();
    c.script();
    const auto restored = finish(repository_->restore());
    if (c.signedOut) {
      ASSERT_TRUE(restored.value) << "restore failed";
      EXPECT_EQ(*restored.value, std::nullopt);
      EXPECT_FALSE(currentSession());
      EXPECT_EQ(parts_.vault->loadSession(), std::nullopt);  // deleted from the vault
    } else {
      EXPECT_EQ(restored.errorAs<EmailLoginError>(), EmailLoginError::retainedSession);
      EXPECT_EQ(currentSession(), stored);
      EXPECT_EQ(parts_.vault->loadSession(), stored);
    }
    ASSERT_TRUE(finish(repository_->logout()).value);
    model_->clearFailures();
  }
}

}  // namespace
}  // namespace velmora
