/*
 * Gives billing implementations default behaviour for the optional calls, so that a subclass has
 * to supply just the plans, the checkout and its status.
 */
#include "core/repository/stripe_billing_repository.h"

#include <utility>

namespace velmora {

QCoro::Task<MembershipSummary> StripeBillingRepository::membershipSummary(std::stop_token) {
  // The co_return after the throw makes this a coroutine, so the error surfaces when the task is
  // awaited, not at the call.
  throw StripeBillingError(StripeBillingError::unavailable);
  co_return {};
}

QCoro::Task<std::string> StripeBillingRepository::membershipPortal(std::stop_token) {
  throw StripeBillingError(StripeBillingError::unavailable);
  co_return {};
}

QCoro::Task<StripeCheckout> StripeBillingRepository::startStripeCheckout(
    std::string packageSlug, UUID idempotencyKey, std::optional<std::int64_t>,
    std::stop_token stop) {
  // The expected charge is dropped: passing 499 or nullopt starts the same checkout.
  co_return co_await startStripeCheckout(std::move(packageSlug), idempotencyKey, std::move(stop));
}

QCoro::Task<StripePaymentStatus> StripeBillingRepository::abandonStripeCheckout(UUID,
                                                                               std::stop_token) {
  throw StripeBillingError(StripeBillingError::unavailable);
  co_return {};
}

}  // namespace velmora
