#pragma once

#include <QString>

#include "core/billing/membership_summary.h"

namespace velmora {

// "Sonraki ödeme · {date}" or "Yenileme kapalı · Bitiş {date}"; empty without an end date.
QString renewalLine(const MembershipSummary::Period& period);

// The next amount as money; empty unless both the amount and the currency are there.
QString amountLine(const MembershipSummary::Period& period);

}  // namespace velmora
