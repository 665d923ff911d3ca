/*
 * Checks what the repository interfaces answer by themselves when an implementation supplies
 * little more than it must. The tests call through a reference to the interface, so the inherited
 * defaults and short overloads are what run. The fakes record what reaches them, which shows where
 * a default forwards and with which arguments.
 */
#include <gtest/gtest.h>

#include "async/async_test_support.h"
#include "common/fake_repository.h"
#include "core/billing/stripe_billing_error.h"
#include "core/model/velmora_error.h"
#include "core/repository/stripe_billing_repository.h"

namespace velmora {
namespace {

using testing::finish;

// The interface's own answers, for a conforming type that leaves the optional calls alone.
TEST(RepositoryInterfaceTest, Defaults) {
  testing::FakeRepository fake;
  VelmoraRepositoryProtocol& repository = fake;
  EXPECT_EQ(finish(repository.hasDeviceLoginSession()).value, false);
  EXPECT_EQ(finish(repository.deviceLoginInterval()).value, 2);
  EXPECT_EQ(finish(repository.recentPlayback()).value->size(), 0u);
  CatalogItem movie;
  movie.id = "42";
  movie.kind = MediaKind::movie;
  EXPECT_EQ(finish(repository.movieInformation(movie)).value, movie);
  EXPECT_EQ(finish(repository.startDeviceLogin()).errorAs<VelmoraError>(), VelmoraError::network);
  EXPECT_EQ(finish(repository.pollDeviceLogin()).errorAs<VelmoraError>(), VelmoraError::network);
  // The three calls return different value types, so only their stored exceptions are collected
  // and compared.
  for (auto outcome : {finish(repository.membershipPortal()).error,
                       finish(repository.membershipSummary()).error,
                       finish(repository.abandonStripeCheckout(UUID::random())).error}) {
    // An exception of another type passes this catch and GoogleTest reports it as a failure.
    try {
      std::rethrow_exception(outcome);
    } catch (const StripeBillingError& e) {
      EXPECT_EQ(e, StripeBillingError::unavailable);
    }
  }
}

TEST(RepositoryInterfaceTest, ChoiceDefaultsToTheAcknowledgement) {
  testing::FakeRepository fake;
  VelmoraRepositoryProtocol& repository = fake;
  SessionState acknowledged;
  acknowledged.sourceScope = "acc:v1";
  // A recognisable state, so the result can be traced to the acknowledgement; the single entry in
  // calls shows that the choice arrived as that call alone.
  fake.onAcknowledgeWelcome = [&] { return acknowledged; };
  EXPECT_EQ(finish(repository.chooseWelcome(true)).value, acknowledged);
  EXPECT_EQ(fake.calls, std::vector<std::string>{"acknowledgeWelcome"});
}

TEST(RepositoryInterfaceTest, ShortFormsAreTheUnforcedOnes) {
  testing::FakeRepository fake;
  VelmoraRepositoryProtocol& repository = fake;
  // Starts empty, so a catalog call that never reached the fake would not compare equal to false.
  std::optional<bool> forced;
  fake.onCatalog = [&](MediaKind, bool force) {
    forced = force;
    return Catalog{};
  };
  ASSERT_TRUE(finish(repository.catalog(MediaKind::live)).value);
  EXPECT_EQ(forced, false);
}

// A billing repository with only the three calls it must supply.
class MinimalBilling final : public StripeBillingRepository {
 public:
  QCoro::Task<StripePlanCatalog> stripePlans(std::stop_token) override {
    co_return StripePlanCatalog::empty();
  }
  // Declaring this override hides the base's other overloads of the name; the using declaration
  // below makes them callable on this type again.
  QCoro::Task<StripeCheckout> startStripeCheckout(std::string packageSlug, UUID idempotencyKey,
                                                  std::stop_token) override {
    started.emplace_back(std::move(packageSlug), idempotencyKey);
    co_return StripeCheckout{idempotencyKey, "https://api.velmora.tv/x"};
  }
  using StripeBillingRepository::startStripeCheckout;
  QCoro::Task<StripePaymentStatus> stripeCheckoutStatus(UUID, std::stop_token) override {
    co_return StripePaymentStatus::processing;
  }
  // Slug and key of each plain call, in order.
  std::vector<std::pair<std::string, UUID>> started;
};

TEST(RepositoryInterfaceTest, TheExpectedChargeFormFallsBackToThePlainOne) {
  MinimalBilling billing;
  StripeBillingRepository& repository = billing;
  const UUID key = UUID::random();
  // The third argument selects the form with an expected charge. The plain form has no parameter
  // for it, so 9900 goes no further, while slug and key must arrive unchanged.
  const auto checkout = finish(repository.startStripeCheckout("aylik", key, std::int64_t{9900}));
  ASSERT_TRUE(checkout.value);
  // MinimalBilling echoes the key as the checkout's id, so this also shows that the plain form's
  // reply is handed back.
  EXPECT_EQ(checkout.value->id, key);
  ASSERT_EQ(billing.started.size(), 1u);
  EXPECT_EQ(billing.started[0], (std::pair<std::string, UUID>{"aylik", key}));
  EXPECT_EQ(finish(repository.membershipSummary()).errorAs<StripeBillingError>(),
            StripeBillingError::unavailable);
  EXPECT_EQ(finish(repository.membershipPortal()).errorAs<StripeBillingError>(),
            StripeBillingError::unavailable);
  EXPECT_EQ(finish(repository.abandonStripeCheckout(key)).errorAs<StripeBillingError>(),
            StripeBillingError::unavailable);
}

}  // namespace
}  // namespace velmora
