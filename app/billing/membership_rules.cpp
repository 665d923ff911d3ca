/*
 * Builds the display lines of a membership from one billing period, leaving the formatting of
 * dates and money to the shared helpers.
 */
#include "app/billing/membership_rules.h"

#include "app/billing/payment_formatting.h"

namespace velmora {

QString renewalLine(const MembershipSummary::Period& period) {
  if (!period.endsAt) return {};
  const QString date = formatMembershipDate(*period.endsAt);
  // The same end date reads as the next payment day or as the finish.
  return period.renews ? QStringLiteral("Sonraki ödeme · ") + date
                       : QStringLiteral("Yenileme kapalı · Bitiş ") + date;
}

QString amountLine(const MembershipSummary::Period& period) {
  if (!period.nextAmount || !period.currency) return {};
  return formatMoney(*period.nextAmount, *period.currency);
}

}  // namespace velmora
