/*
 * Drives a MembershipBlockModel through a repository whose answers each test scripts, and reads
 * back what the block would show. A request goes from the block into a repository coroutine, and
 * the answer or exception comes back as its list, error or portal address. Scripts that do not
 * suspend have their outcome checked straight after the request; the delayed portal answer needs
 * the event loop to run.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <QCoro/QCoroTimer>

#include "app/payment/membership_block_model.h"
#include "core/async/cancellation_error.h"
#include "core/model/velmora_error.h"

namespace velmora {
namespace {

// Membership answers scripted per call; each call is counted.
class MembershipRepository : public StripeBillingRepository {
 public:
  // Set the script before the call that reaches it: an empty std::function throws
  // std::bad_function_call.
  std::function<MembershipSummary()> onSummary;
  std::function<std::string()> onPortal;
  int summaryCalls = 0;
  int portalCalls = 0;
  // Holds the portal answer back 50 ms, so that a test can act while the request is still under
  // way.
  bool portalTakesTime = false;

  QCoro::Task<MembershipSummary> membershipSummary(std::stop_token) override {
    // Counted before the script runs, so a call that throws counts too.
    ++summaryCalls;
    co_return onSummary();
  }
  QCoro::Task<std::string> membershipPortal(std::stop_token) override {
    ++portalCalls;
    if (portalTakesTime) co_await QCoro::sleepFor(std::chrono::milliseconds(50));
    co_return onPortal();
  }
  QCoro::Task<StripePlanCatalog> stripePlans(std::stop_token) override { co_return {}; }
  // Without a co_ keyword this is an ordinary function: the exception leaves at the call itself,
  // not through an awaited task.
  QCoro::Task<StripeCheckout> startStripeCheckout(std::string, UUID, std::stop_token) override {
    throw VelmoraError(VelmoraError::network);
  }
  QCoro::Task<StripePaymentStatus> stripeCheckoutStatus(UUID, std::stop_token) override {
    throw VelmoraError(VelmoraError::network);
  }
};

// The subscription is there even when `customer` is false, so an empty list in the block can only
// come from the flag.
MembershipSummary summaryWith(bool customer) {
  return MembershipSummary{customer, {{"aile", true, 1805025600, 999, "try"}}};
}

TEST(MembershipBlockModelTest, FailedLoadKeepsTheListAndCancellationShowsNothing) {
  auto repository = std::make_shared<MembershipRepository>();
  MembershipBlockModel block;
  block.setRepository(repository);
  repository->onSummary = [] { return summaryWith(true); };
  block.requestSummary();
  QCoreApplication::processEvents();
  ASSERT_TRUE(block.hasCustomer());
  ASSERT_EQ(block.subscriptions().size(), 1);
  // The amount is in minor units: 999 becomes ₺9,99, with a decimal comma.
  EXPECT_EQ(block.subscriptions()[0].toMap()["amount"].toString(), QString::fromUtf8("₺9,99"));

  repository->onSummary = []() -> MembershipSummary { throw VelmoraError(VelmoraError::network); };
  block.requestSummary();
  EXPECT_EQ(block.error(), "Abonelik bilgileri yüklenemedi.");
  EXPECT_EQ(block.subscriptions().size(), 1) << "the previous list stays above the failure";

  // A new block has no earlier error or list, so an error here could only come from the
  // cancellation.
  repository->onSummary = []() -> MembershipSummary { throw CancellationError(); };
  MembershipBlockModel fresh;
  fresh.setRepository(repository);
  fresh.requestSummary();
  EXPECT_TRUE(fresh.error().isEmpty());

  repository->onSummary = [] { return summaryWith(false); };
  block.requestSummary();
  EXPECT_TRUE(block.error().isEmpty());
  EXPECT_FALSE(block.hasCustomer());
  EXPECT_TRUE(block.subscriptions().isEmpty()) << "no customer shows nothing";
}

TEST(MembershipBlockModelTest, PortalFailureThenSuccessAndDismissalReloads) {
  auto repository = std::make_shared<MembershipRepository>();
  MembershipBlockModel block;
  block.setRepository(repository);
  repository->onSummary = [] { return summaryWith(true); };
  repository->onPortal = []() -> std::string { throw VelmoraError(VelmoraError::network); };
  block.requestPortal();
  EXPECT_EQ(block.error(), "Abonelik yönetimi açılamadı.");
  EXPECT_FALSE(block.opening());
  EXPECT_FALSE(block.showing());

  // The failure above left its message in the block; a successful request must clear it.
  repository->onPortal = [] { return std::string("https://billing.stripe.com/p/session/x"); };
  block.requestPortal();
  EXPECT_TRUE(block.showing());
  EXPECT_TRUE(block.error().isEmpty());
  EXPECT_EQ(block.portalURL(), QUrl("https://billing.stripe.com/p/session/x"));

  // Dismissal is measured against the count so far, so loads made earlier do not matter.
  const int loads = repository->summaryCalls;
  block.portalDismissed();
  EXPECT_FALSE(block.showing());
  EXPECT_TRUE(block.portalURL().isEmpty());
  EXPECT_EQ(repository->summaryCalls, loads + 1);
}

TEST(MembershipBlockModelTest, PressingManageTwiceFetchesOneAddress) {
  auto repository = std::make_shared<MembershipRepository>();
  repository->portalTakesTime = true;
  repository->onPortal = [] { return std::string("https://billing.stripe.com/p/session/x"); };
  MembershipBlockModel block;
  block.setRepository(repository);
  block.requestPortal();
  EXPECT_TRUE(block.opening());
  // Arrives while the first request sleeps; it must be dropped, leaving one portal call.
  block.requestPortal();
  QElapsedTimer timer;
  timer.start();
  // The sleep ends only while events are processed; the 5 s limit turns a lost answer into a
  // failure instead of a hang.
  while (!block.showing() && timer.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  EXPECT_TRUE(block.showing());
  EXPECT_FALSE(block.opening());
  EXPECT_EQ(repository->portalCalls, 1);
}

}  // namespace
}  // namespace velmora
