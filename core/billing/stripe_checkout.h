#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/model/uuid.h"

namespace velmora {

// A checkout as the service returns it when one is opened. The embed URL carries the
// checkout's capability token: never log, store, show or report it.
struct StripeCheckout {
  UUID id;
  std::string embedURL;

  // The reply's own shape: "checkoutId" and "embedUrl".
  struct Session {
    UUID checkoutId;
    std::string embedUrl;
  };

  // The page the embedded checkout may load: "https://" + the host of `apiBaseURL` (port
  // absent or 443) + "/me/billing/stripe/embed/" + 43 characters of A-Z a-z 0-9 "_" "-",
  // with no user, password, query or fragment.
  // `testPort`: the loopback fake service's own port, allowed besides 443 (never set in the
  // application).
  static bool isValidEmbedURL(std::string_view url, std::string_view apiBaseURL,
                              std::optional<int> testPort = std::nullopt);

  friend bool operator==(const StripeCheckout&, const StripeCheckout&) = default;
};

}  // namespace velmora
