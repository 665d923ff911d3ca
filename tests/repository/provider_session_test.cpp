// The provider session: the shared flight, superseding, the minute of reuse and the adoption
// rule, against the fake service.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>

#include "core/model/velmora_error.h"
#include "repository/provider_fixture.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::capture;
using testing::finish;

class ProviderSessionTest : public testing::ProviderFixture {
 protected:
  void SetUp() override {
    ProviderFixture::SetUp();
    // Signed in without a provider session: the account does not play yet.
    model_->setAccountStatus(account_, [] {
      fake::AccountStatus s;
      s.hasActiveSubscription = false;
      return s;
    }());
    signIn();
    fake_.api().clearRequests();
  }

  std::size_t providerRequests() const { return serviceRequests("/me/provider-session"); }

  // Panel-derived state a catalogue load and the live line-up would have left.
  void plantPanelState() {
    auto plant = [this] {
      CatalogAreaProbe::plant(repository_->actor(), Catalog(MediaKind::live), now());
      CatalogAreaProbe::plantProjection(repository_->actor(), LiveProjection());
    };
    onActor(std::move(plant));
  }

  struct Kept {
    std::uint64_t sourceGeneration;
    bool catalogue;
    bool projection;
  };
  Kept kept() {
    return actorValue([](RepositoryActor& a) {
      return Kept{a.currentSourceGeneration(), CatalogAreaProbe::holds(a, MediaKind::live),
                  a.catalogArea().liveProjection().has_value()};
    });
  }
};

TEST_F(ProviderSessionTest, ConcurrentUnforcedCallsShareOneRequest) {
  model_->setReplyDelay("GET", "/me/provider-session", 200ms);
  auto first = capture(providerSession(false));
  auto second = capture(providerSession(false));
  const auto a = QCoro::waitFor(std::move(first));
  const auto b = QCoro::waitFor(std::move(second));
  ASSERT_TRUE(a.value && b.value);
  EXPECT_EQ(providerRequests(), 1u);
  EXPECT_EQ(a.value->password, testing::kPanelPassword);
  EXPECT_EQ(a.value->accountID, b.value->accountID);
  EXPECT_EQ(a.value->expiresAt, b.value->expiresAt);
  EXPECT_FALSE(actorValue([](RepositoryActor& a) { return SessionAreaProbe::bootstrapping(a); }));
}

TEST_F(ProviderSessionTest, AForcedCallSupersedesAnUnforcedFlight) {
  model_->setReplyDelay("GET", "/me/provider-session", 300ms);
  auto first = capture(providerSession(false));
  auto second = capture(providerSession(false));
  ASSERT_TRUE(fake_.api().waitForRequestCount(1));
  // What the forced request will read: another source version.
  changeGrant([](auto& g) { g.sourceVersion = "v2"; });
  auto forced = capture(providerSession(true));
  auto joiner = capture(providerSession(true));  // joins the forced flight

  for (auto* task : {&first, &second, &forced, &joiner}) {
    const auto outcome = QCoro::waitFor(std::move(*task));
    ASSERT_TRUE(outcome.value) << "a waiter failed";
    EXPECT_EQ(outcome.value->sourceVersion, "v2");
  }
  EXPECT_EQ(providerRequests(), 2u);
  // The superseded request was abandoned, not answered into the repository.
  EXPECT_TRUE(fake::waitUntil(
      [&] { return fake_.api().requestsTo("/me/provider-session").front().clientAborted; }));
}

TEST_F(ProviderSessionTest, ReuseForAMinuteWhileUnexpired) {
  ASSERT_TRUE(finish(providerSession(false)).value);
  advance(59);
  ASSERT_TRUE(finish(providerSession(false)).value);
  EXPECT_EQ(providerRequests(), 1u);
  advance(1);  // 60 s
  ASSERT_TRUE(finish(providerSession(false)).value);
  EXPECT_EQ(providerRequests(), 2u);
  ASSERT_TRUE(finish(providerSession(true)).value);  // forced: always asks
  EXPECT_EQ(providerRequests(), 3u);

  // A clock stepped back: refetched rather than trusted until it catches up.
  advance(-10);
  ASSERT_TRUE(finish(providerSession(false)).value);
  EXPECT_EQ(providerRequests(), 4u);

  // An expired grant is never handed out, even within the minute.
  changeGrant([&](auto& g) { g.expiresAt = testing::serviceTime(now() + 5); });
  ASSERT_TRUE(finish(providerSession(true)).value);
  advance(6);
  changeGrant([&](auto& g) { g.expiresAt = testing::serviceTime(now() + 3600); });
  const auto renewed = finish(providerSession(false));
  ASSERT_TRUE(renewed.value);
  EXPECT_EQ(renewed.value->expiresAt, now() + 3600);
  EXPECT_EQ(providerRequests(), 6u);
}

TEST_F(ProviderSessionTest, AdoptionKeepsOrDropsThePanelState) {
  changeGrant([](auto& g) {
    g.liveRevision = testing::kRevisionA;
    g.excludedLiveIDs = {"7", "8"};
  });
  ASSERT_TRUE(finish(providerSession(true)).value);

  struct Case {
    const char* name;
    std::function<void(fake::ProviderGrant&)> change;
    bool sourceReset;
    bool projectionCleared;
  };
  const Case cases[] = {
      {"same grant, new expiry", [&](auto& g) { g.expiresAt = testing::serviceTime(now() + 900); },
       false, false},
      {"new live revision", [](auto& g) { g.liveRevision = testing::kRevisionB; }, false, true},
      {"same live revision", [](auto& g) { g.excludedLiveIDs = {"9"}; }, false, false},
      {"another password", [](auto& g) { g.password = "another"; }, true, true},
      {"another source version", [](auto& g) { g.sourceVersion = "v9"; }, true, true},
      {"another username", [](auto& g) { g.username = "user two"; }, true, true},
      {"adult content", [](auto& g) { g.moviePolicy = "paid-package"; }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plantPanelState();
    const Kept before = kept();
    changeGrant(c.change);
    ASSERT_TRUE(finish(providerSession(true)).value);
    const Kept after = kept();
    EXPECT_EQ(after.sourceGeneration != before.sourceGeneration, c.sourceReset);
    EXPECT_EQ(after.catalogue, !c.sourceReset);
    EXPECT_EQ(after.projection, !c.projectionCleared);
  }
}

TEST_F(ProviderSessionTest, AFailedFlightLeavesLaterWaitersTheHeldSession) {
  ASSERT_TRUE(finish(providerSession(true)).value);
  fake::ScriptedReply failure = fake::ScriptedReply::json(R"({"error": "busy"})", 503);
  failure.delay = 200ms;
  model_->failNext("GET", "/me/provider-session", failure);
  auto first = capture(providerSession(true));
  auto second = capture(providerSession(true));  // joins the same forced flight
  // The first waiter to resume gets the error and clears the flight; the other one is handed
  // the session still held, which has not expired.
  EXPECT_EQ(QCoro::waitFor(std::move(first)).errorAs<VelmoraError>(), VelmoraError::network);
  const auto later = QCoro::waitFor(std::move(second));
  ASSERT_TRUE(later.value);
  EXPECT_EQ(later.value->password, testing::kPanelPassword);
  EXPECT_EQ(providerRequests(), 2u);
}

TEST_F(ProviderSessionTest, AReplyWithoutLivePolicyKeepsThePreviousOne) {
  changeGrant([](auto& g) {
    g.liveRevision = testing::kRevisionA;
    g.excludedLiveIDs = {"7", "8"};
  });
  ASSERT_TRUE(finish(providerSession(true)).value);
  changeGrant([](auto& g) { g.liveRevision.reset(); });
  const auto next = finish(providerSession(true));
  ASSERT_TRUE(next.value);
  EXPECT_EQ(next.value->policyRevision, testing::kRevisionA.toStdString());
  EXPECT_EQ(next.value->excludedLiveIDs, (std::set<std::string>{"7", "8"}));
}

TEST_F(ProviderSessionTest, RefusalsAndAnotherAccount) {
  ASSERT_TRUE(finish(providerSession(true)).value);
  plantPanelState();

  // A server error keeps the panel state and the held grant.
  model_->failNext("GET", "/me/provider-session", 500);
  EXPECT_EQ(finish(providerSession(true)).errorAs<VelmoraError>(), VelmoraError::network);
  EXPECT_TRUE(kept().catalogue);

  // Another account's grant is not adopted.
  changeGrant([](auto& g) { g.accountID = "someone-else"; });
  EXPECT_EQ(finish(providerSession(true)).errorAs<VelmoraError>(), VelmoraError::staleSource);
  EXPECT_TRUE(kept().catalogue);
  changeGrant([](auto& g) { g.accountID.clear(); });

  // A refused grant drops everything read from the panel.
  model_->failNext("GET", "/me/provider-session", 403);
  EXPECT_EQ(finish(providerSession(true)).errorAs<VelmoraError>(), VelmoraError::accessExpired);
  EXPECT_FALSE(kept().catalogue);
  EXPECT_FALSE(actorValue([](RepositoryActor& a) { return a.currentProvider().has_value(); }));

  // Signed out while the request runs: stale, nothing adopted.
  model_->setReplyDelay("GET", "/me/provider-session", 300ms);
  const qsizetype sent = fake_.api().requestCount();
  auto pending = capture(providerSession(false));
  ASSERT_TRUE(fake_.api().waitForRequestCount(sent + 1));
  ASSERT_TRUE(finish(repository_->logout()).value);
  EXPECT_EQ(QCoro::waitFor(std::move(pending)).errorAs<VelmoraError>(), VelmoraError::staleSource);
  EXPECT_EQ(finish(providerSession(false)).errorAs<VelmoraError>(), VelmoraError::authentication);
}

}  // namespace
}  // namespace velmora
