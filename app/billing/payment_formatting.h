#pragma once

#include <cstdint>
#include <string_view>

#include <QString>

namespace velmora {

// `minor` ÷ 100 as an exact decimal, formatted as money of `currency` (upper-cased first) in
// the tr_TR locale: 999 "try" → "₺9,99". A code ICU does not take shows after the number.
QString formatMoney(std::int64_t minor, std::string_view currency);

// Day, full month name and year in the tr_TR locale ("14 Mart 2027"), in the local time zone.
QString formatMembershipDate(double secondsSince1970);

}  // namespace velmora
