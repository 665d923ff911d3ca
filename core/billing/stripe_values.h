#pragma once

#include <string>

namespace velmora {

// Results of the billing operations. The repository only passes them through; their fields and
// readers come with the billing screens, which are not built yet.
struct StripePlanCatalog {};
struct StripeCheckout {};
struct StripePaymentStatus {};
struct MembershipSummary {};

}  // namespace velmora
