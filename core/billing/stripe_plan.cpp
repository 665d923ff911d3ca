/*
 * Holds the rules a plan list must meet before it is used. validateStripePlans() checks the size,
 * then repeated slugs, then each plan through isValidStripePlan(), and throws the same error for
 * any failure, so one bad plan refuses the whole list. An empty list passes.
 */
#include "core/billing/stripe_plan.h"

#include <string_view>
#include <unordered_set>

#include "core/billing/stripe_billing_error.h"
#include "core/text/regex_cache.h"
#include "core/text/unicode.h"

namespace velmora {

namespace {

constexpr std::size_t kMostPlans = 100;
constexpr std::size_t kLongestTitle = 150;  // user-perceived characters, untrimmed

bool isPositive(std::int64_t value) {
  return value > 0;
}

}  // namespace

const StripePlanCatalog& StripePlanCatalog::empty() {
  static const StripePlanCatalog catalog;
  return catalog;
}

bool isPackageSlug(std::string_view text) {
  // One leading character plus up to 95 more gives the limit of 96. The whole text must match,
  // since "$" alone also matches before a final line break.
  return regexMatchesWhole(text, "^[a-z0-9][a-z0-9_-]{0,95}$");
}

bool isValidStripePlan(const StripePlan& plan) {
  if (!isPackageSlug(plan.slug)) return false;
  // White space here is Unicode's White_Space: category Z plus U+0009..U+000D and U+0085.
  if (text::trimmed(plan.title).empty()) return false;
  if (!text::hasAtMostGraphemes(plan.title, kLongestTitle)) return false;
  if (text::containsControlCharacter(plan.title)) return false;
  if (!isPositive(plan.users) || !isPositive(plan.durationMonths) ||
      !isPositive(plan.billingDays) || !isPositive(plan.amountMinor)) {
    return false;
  }
  if (plan.currency != "TRY") return false;
  // With an amountMinor of 1000 a first charge of 1 to 1000 passes, while 0 and 1001 are refused.
  if (plan.firstChargeMinor &&
      (*plan.firstChargeMinor < 1 || *plan.firstChargeMinor > plan.amountMinor)) {
    return false;
  }
  return true;
}

void validateStripePlans(const std::vector<StripePlan>& plans) {
  if (plans.size() > kMostPlans) throw StripeBillingError(StripeBillingError::invalidResponse);
  // The set holds views into the plans' own strings, which stay unchanged while it lives.
  std::unordered_set<std::string_view> slugs;
  for (const StripePlan& plan : plans) {
    if (!slugs.insert(plan.slug).second) {
      throw StripeBillingError(StripeBillingError::invalidResponse);
    }
  }
  for (const StripePlan& plan : plans) {
    if (!isValidStripePlan(plan)) throw StripeBillingError(StripeBillingError::invalidResponse);
  }
}

}  // namespace velmora
