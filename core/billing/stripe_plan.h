#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/billing/stripe_payment_status.h"
#include "core/model/uuid.h"

namespace velmora {

// One viewing package on sale, identified by its slug. Money is in minor units of `currency`.
struct StripePlan {
  std::string slug;
  std::string title;
  std::int64_t users = 0;
  std::int64_t durationMonths = 0;
  std::int64_t billingDays = 0;
  std::int64_t amountMinor = 0;
  std::optional<std::int64_t> firstChargeMinor;  // absent: the first payment is amountMinor
  std::string currency;

  const std::string& id() const noexcept { return slug; }
  friend bool operator==(const StripePlan&, const StripePlan&) = default;
};

// A checkout the service still holds open for the account, delivered with the catalogue.
struct StripePendingCheckout {
  UUID checkoutId;
  std::string packageSlug;
  std::optional<std::int64_t> firstChargeMinor;
  StripePaymentStatus status = StripePaymentStatus::awaitingPayment;

  friend bool operator==(const StripePendingCheckout&, const StripePendingCheckout&) = default;
};

struct StripePlanCatalog {
  std::vector<StripePlan> items;  // in reply order
  std::optional<StripePendingCheckout> pendingCheckout;

  // No items and no pending checkout.
  static const StripePlanCatalog& empty();
  friend bool operator==(const StripePlanCatalog&, const StripePlanCatalog&) = default;
};

// The package-slug rule over the whole text: 1 to 96 of a-z 0-9 "_" "-", the first a letter or
// a digit. A trailing line break never passes.
bool isPackageSlug(std::string_view text);

bool isValidStripePlan(const StripePlan& plan);

// At most 100 plans, no slug twice, every plan valid. Throws
// StripeBillingError::invalidResponse.
void validateStripePlans(const std::vector<StripePlan>& plans);

}  // namespace velmora
