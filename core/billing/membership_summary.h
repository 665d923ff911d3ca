#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The host of the payment provider's customer portal.
inline constexpr std::string_view kCustomerPortalHost = "billing.stripe.com";

// The account's membership at the payment provider.
struct MembershipSummary {
  // One subscription.
  struct Period {
    std::string slug;
    bool renews = false;
    std::optional<double> endsAt;            // seconds since 1970-01-01 00:00 UTC
    std::optional<std::int64_t> nextAmount;  // minor units of `currency`
    std::optional<std::string> currency;

    friend bool operator==(const Period&, const Period&) = default;
  };

  bool hasCustomer = false;
  std::vector<Period> subscriptions;  // in reply order

  // The address of a customer-portal session: "https://" + `portalHost` with no port, user or
  // password, and either the path "/p/session" with a non-empty "secret" query item, or a path
  // below "/p/session/". It is a capability: never log, store, show or report it.
  // `portalPort` only for the demo's fake service, which serves its own sessions: the address
  // must then carry exactly that port.
  static bool validPortal(std::string_view url, std::string_view portalHost = kCustomerPortalHost,
                          std::optional<int> portalPort = std::nullopt);

  friend bool operator==(const MembershipSummary&, const MembershipSummary&) = default;
};

// The host of the portal's sessions: the provider's, or with the demo's `portalTestPort` the
// service's own (the host of `apiBaseURL`).
std::string customerPortalHost(std::string_view apiBaseURL, std::optional<int> portalTestPort);

}  // namespace velmora
