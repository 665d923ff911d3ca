/*
 * Checks the two text lines that describe a membership period, its renewal date and its price,
 * including when each has to stay empty.
 */
#include <gtest/gtest.h>

#include "app/billing/membership_rules.h"

namespace velmora {
namespace {

using Period = MembershipSummary::Period;

// The renewal line needs a date, and the flag picks its wording: next payment or end of term. The
// amount line needs both amount and currency, so 999 with "try" gives "₺9,99" and either one alone
// gives an empty string.
TEST(MembershipRulesTest, RenewalAndAmountLines) {
  const double march14 = 1805025600;  // 2027-03-14 12:00 UTC
  const struct {
    const char* name;
    Period period;
    const char* renewal;
    const char* amount;
  } cases[] = {
      {"renews", {"aile", true, march14, 999, "try"}, "Sonraki ödeme · 14 Mart 2027", "₺9,99"},
      {"does not renew", {"aile", false, march14, std::nullopt, std::nullopt},
       "Yenileme kapalı · Bitiş 14 Mart 2027", ""},
      {"no end date", {"aile", true, std::nullopt, 19900, "TRY"}, "", "₺199,00"},
      {"amount without currency", {"aile", true, march14, 999, std::nullopt},
       "Sonraki ödeme · 14 Mart 2027", ""},
      {"currency without amount", {"aile", false, std::nullopt, std::nullopt, "try"}, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(renewalLine(c.period), QString::fromUtf8(c.renewal)) << c.name;
    EXPECT_EQ(amountLine(c.period), QString::fromUtf8(c.amount)) << c.name;
  }
}

}  // namespace
}  // namespace velmora
