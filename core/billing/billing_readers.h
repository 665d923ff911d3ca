#pragma once

#include <simdjson.h>

#include <string>
#include <string_view>

#include "core/billing/membership_summary.h"
#include "core/billing/stripe_checkout.h"
#include "core/billing/stripe_payment_status.h"
#include "core/billing/stripe_plan.h"

namespace velmora {

// Readers of the billing replies, over the reply object that an authorized request returns.
// Each is all or nothing: any defect throws StripeBillingError::invalidResponse, which names
// no field, and nothing of a refused reply is kept.

// "items" (at most 100 valid plans, no slug twice) and an optional "pendingCheckout" whose
// "packageSlug" must be a package slug.
StripePlanCatalog parseStripePlanCatalog(simdjson::dom::object reply);

// "status", or "activationState" when it is "paid_activating" or "paid_activation_review"
// and the status is "processing" or "review_required".
StripePaymentStatus parsePaymentStatusReply(simdjson::dom::object reply);

// "hasCustomer" and "subscriptions"; nothing else is checked.
MembershipSummary parseMembershipSummary(simdjson::dom::object reply);

// "checkoutId" and "embedUrl", read as they stand.
StripeCheckout::Session parseCheckoutSession(simdjson::dom::object reply);

// The checkout reply whose embed URL must also be a valid embed URL for `apiBaseURL`.
StripeCheckout parseStripeCheckoutReply(simdjson::dom::object reply, std::string_view apiBaseURL,
                                        std::optional<int> testPort = std::nullopt);

// The portal reply: "url", which must pass MembershipSummary::validPortal for `portalHost`
// (and the demo's `portalPort`).
std::string parseMembershipPortalReply(simdjson::dom::object reply,
                                       std::string_view portalHost = kCustomerPortalHost,
                                       std::optional<int> portalPort = std::nullopt);

}  // namespace velmora
