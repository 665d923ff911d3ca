#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

#include <QCoro/QCoroTask>

#include "core/billing/stripe_values.h"
#include "core/model/uuid.h"

namespace velmora {

class RepositoryActor;

// The billing operations on the repository actor: each is one authorized request under
// "/me/billing/stripe/" whose reply is read by the billing readers. They keep no state, cache
// or retry of their own; the authorized request maps the service's refusals.
namespace billing_calls {

QCoro::Task<StripePlanCatalog> stripePlans(RepositoryActor& actor, std::stop_token stop);
// A slug that is not a package slug fails with invalidResponse before anything is sent.
// "expectedFirstChargeMinor" goes out only with a value, unchanged.
QCoro::Task<StripeCheckout> startStripeCheckout(
    RepositoryActor& actor, std::string packageSlug, UUID idempotencyKey,
    std::optional<std::int64_t> expectedFirstChargeMinor, std::stop_token stop);
QCoro::Task<StripePaymentStatus> abandonStripeCheckout(RepositoryActor& actor, UUID id,
                                                       std::stop_token stop);
QCoro::Task<StripePaymentStatus> stripeCheckoutStatus(RepositoryActor& actor, UUID id,
                                                      std::stop_token stop);
QCoro::Task<MembershipSummary> membershipSummary(RepositoryActor& actor, std::stop_token stop);
// The address of a fresh customer-portal session: a capability, never logged or kept.
QCoro::Task<std::string> membershipPortal(RepositoryActor& actor, std::stop_token stop);

}  // namespace billing_calls

}  // namespace velmora
