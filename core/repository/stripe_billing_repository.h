#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

#include <QCoro/QCoroTask>

#include "core/billing/stripe_billing_error.h"
#include "core/billing/stripe_values.h"
#include "core/model/uuid.h"

namespace velmora {

// The billing calls the purchase store uses. Every call is asynchronous and may fail with
// StripeBillingError or the errors of an authorized service request. Calls are safe from the
// user-interface thread; they resume the caller on its own thread.
class StripeBillingRepository {
 public:
  virtual ~StripeBillingRepository() = default;

  // Defaults: StripeBillingError::unavailable.
  virtual QCoro::Task<MembershipSummary> membershipSummary(std::stop_token stop = {});
  virtual QCoro::Task<std::string> membershipPortal(std::stop_token stop = {});

  virtual QCoro::Task<StripePlanCatalog> stripePlans(std::stop_token stop = {}) = 0;
  virtual QCoro::Task<StripeCheckout> startStripeCheckout(std::string packageSlug,
                                                          UUID idempotencyKey,
                                                          std::stop_token stop = {}) = 0;
  // Default: the form without the expected charge.
  virtual QCoro::Task<StripeCheckout> startStripeCheckout(
      std::string packageSlug, UUID idempotencyKey,
      std::optional<std::int64_t> expectedFirstChargeMinor, std::stop_token stop = {});

  // Default: StripeBillingError::unavailable.
  virtual QCoro::Task<StripePaymentStatus> abandonStripeCheckout(UUID id,
                                                                 std::stop_token stop = {});
  virtual QCoro::Task<StripePaymentStatus> stripeCheckoutStatus(UUID id,
                                                                std::stop_token stop = {}) = 0;
};

}  // namespace velmora
