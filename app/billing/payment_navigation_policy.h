#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QString>
#include <QUrl>

#include "core/billing/membership_summary.h"

namespace velmora {

// The payment provider's hosts that a customer-portal page may show in its main frame.
inline constexpr std::string_view kPaymentInvoiceHost = "invoice.stripe.com";
inline constexpr std::string_view kPaymentPayHost = "pay.stripe.com";

// What a payment page may load. The service's return pages live on the host of the API base
// URL; pages of the provider (and the banks it sends the user to) must be https on the
// default port, without credentials in the address.
class PaymentNavigationPolicy {
 public:
  // `apiBaseURL` is the service's ("https://host[:port]"). Production passes no
  // `testPort`: a test build may allow the fake service's own port as well. Likewise only the
  // demo passes `portalPort`, the port of the fake's own portal on `portalHost`.
  explicit PaymentNavigationPolicy(std::string_view apiBaseURL,
                                   std::optional<int> testPort = std::nullopt,
                                   std::string portalHost = std::string(kCustomerPortalHost),
                                   std::optional<int> portalPort = std::nullopt);

  bool isAllowedPaymentURL(const std::optional<QUrl>& url) const;
  bool isPermittedNavigation(const std::optional<QUrl>& url, const std::optional<QUrl>& loaded,
                             bool mainFrame) const;
  // The bare checkout return URL when `url` is that page with a query or fragment added.
  std::optional<QUrl> returnURLRewrite(const std::optional<QUrl>& url) const;

  // Whether `url` is the page the checkout or portal may load first.
  bool isValidCheckoutURL(const QUrl& url) const;
  bool isValidPortalURL(const QUrl& url) const;

  const QUrl& checkoutReturnURL() const noexcept { return checkoutReturn_; }
  const QString& portalReturnText() const noexcept { return portalReturnText_; }

 private:
  std::string apiBaseURL_;
  std::optional<int> testPort_;
  std::string portalHost_;
  std::optional<int> portalPort_;
  QUrl checkoutReturn_;
  QString portalReturnText_;
};

}  // namespace velmora
