#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

#include "core/billing/stripe_billing_error.h"
#include "core/billing/stripe_plan.h"
#include "core/json/json_readers.h"

namespace velmora::testing {

inline JSONObjectReply billingReply(const nlohmann::json& value) {
  return jsonObject(value.dump());
}

// True when `body` throws StripeBillingError::invalidResponse; false when it returns. Any other
// outcome escapes and fails the test.
inline bool refusedAsInvalid(const std::function<void()>& body) {
  try {
    body();
  } catch (const StripeBillingError& error) {
    return error == StripeBillingError::invalidResponse;
  }
  return false;
}

inline StripePlan samplePlan(std::string slug = "aylik-1") {
  return StripePlan{std::move(slug), "Aylık Paket", 1, 1, 30, 19900, std::nullopt, "TRY"};
}

inline nlohmann::json planJSON(const std::string& slug = "aylik-1") {
  return {{"slug", slug},      {"title", "Aylık Paket"}, {"users", 1},       {"durationMonths", 1},
          {"billingDays", 30}, {"amountMinor", 19900},   {"currency", "TRY"}};
}

}  // namespace velmora::testing
