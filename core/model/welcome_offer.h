#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include "core/text/unicode.h"

namespace velmora {

// The welcome offer of an account as the service reports it.
struct WelcomeOffer {
  // The campaign an offer reply must carry; also the name the offer's analytics use.
  static constexpr std::string_view campaign = "welcome-monthly-50-v1";

  std::string state;  // "pending" until the user answers
  bool eligible = false;
  std::int64_t movies = 0;  // counts the offer advertises
  std::int64_t live = 0;
  std::int64_t series = 0;
  std::int64_t singlePriceMinor = 0;  // minor currency units
  std::int64_t dualPriceMinor = 0;

  // Whether the welcome-offer screen is due. Exact, case-sensitive state comparison.
  bool showPrompt() const noexcept { return eligible && state == "pending"; }
  // Applied to the offer the service returns after a choice was sent; same rule.
  bool canAcknowledge() const noexcept { return showPrompt(); }

  // Field by field; the state under canonical equivalence.
  friend bool operator==(const WelcomeOffer& a, const WelcomeOffer& b) {
    return text::canonicallyEqual(a.state, b.state) && a.eligible == b.eligible &&
           a.movies == b.movies && a.live == b.live && a.series == b.series &&
           a.singlePriceMinor == b.singlePriceMinor && a.dualPriceMinor == b.dualPriceMinor;
  }
};

}  // namespace velmora
