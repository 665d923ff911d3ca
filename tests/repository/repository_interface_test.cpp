#include <gtest/gtest.h>

#include "async/async_test_support.h"
#include "common/fake_repository.h"
#include "core/billing/stripe_billing_error.h"
#include "core/model/velmora_error.h"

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
  for (auto outcome : {finish(repository.membershipPortal()).error,
                       finish(repository.membershipSummary()).error,
                       finish(repository.abandonStripeCheckout(UUID::random())).error}) {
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
  fake.onAcknowledgeWelcome = [&] { return acknowledged; };
  EXPECT_EQ(finish(repository.chooseWelcome(true)).value, acknowledged);
  EXPECT_EQ(fake.calls, std::vector<std::string>{"acknowledgeWelcome"});
}

TEST(RepositoryInterfaceTest, ShortFormsAreTheUnforcedOnes) {
  testing::FakeRepository fake;
  VelmoraRepositoryProtocol& repository = fake;
  std::optional<bool> forced;
  fake.onCatalog = [&](MediaKind, bool force) {
    forced = force;
    return Catalog{};
  };
  ASSERT_TRUE(finish(repository.catalog(MediaKind::live)).value);
  EXPECT_EQ(forced, false);
}

}  // namespace
}  // namespace velmora
