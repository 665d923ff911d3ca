/*
 * Judges the addresses that payment pages want to load. The constructor derives both return
 * addresses from the API host once, and the queries only read that state. A navigation passes a
 * general rule on scheme, credentials and port, and then, in the main frame alone, a narrower one
 * that depends on the page first loaded. That first address itself is checked by the core billing
 * classes.
 */
#include "app/billing/payment_navigation_policy.h"

#include <array>

#include "core/billing/billing_url.h"
#include "core/billing/membership_summary.h"
#include "core/billing/stripe_checkout.h"

namespace velmora {

namespace {

QString qtText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Fully encoded, so the core checks see the escaped form and not a decoded display form.
std::string utf8(const QUrl& url) { return url.toString(QUrl::FullyEncoded).toStdString(); }

}  // namespace

PaymentNavigationPolicy::PaymentNavigationPolicy(std::string_view apiBaseURL,
                                                 std::optional<int> testPort,
                                                 std::string portalHost,
                                                 std::optional<int> portalPort)
    : apiBaseURL_(apiBaseURL),
      testPort_(testPort),
      portalHost_(std::move(portalHost)),
      portalPort_(portalPort) {
  // The return pages are on the API host; the fake service of a test build has its own port.
  QString origin = QStringLiteral("https://") + qtText(billing_url::hostOf(apiBaseURL_));
  if (testPort_) origin += QLatin1Char(':') + QString::number(*testPort_);
  checkoutReturn_ = QUrl(origin + QStringLiteral("/me/billing/stripe/return"), QUrl::StrictMode);
  // Kept as text because the page stack compares it with the whole encoded address; an added query
  // would not match.
  portalReturnText_ = origin + QStringLiteral("/me/billing/stripe/management/return");
}

bool PaymentNavigationPolicy::isAllowedPaymentURL(const std::optional<QUrl>& url) const {
  if (!url || url->isEmpty() || !url->isValid()) return false;
  const QString text = url->toString(QUrl::FullyEncoded);
  // These have neither https nor a host and would fail the checks below.
  if (text == QLatin1String("about:blank") || text == QLatin1String("about:srcdoc")) return true;
  if (url->scheme().toLower() != QLatin1String("https")) return false;
  if (url->host().isEmpty()) return false;
  if (!url->userName().isEmpty() || !url->password().isEmpty()) return false;
  const int port = url->port();
  // QUrl reports -1 when the address names no port. With a test port of 8443, the ports -1, 443
  // and 8443 pass; without one, 8443 is refused.
  return port == -1 || port == 443 || (testPort_ && port == *testPort_);
}

bool PaymentNavigationPolicy::isPermittedNavigation(const std::optional<QUrl>& url,
                                                    const std::optional<QUrl>& loaded,
                                                    bool mainFrame) const {
  if (!isAllowedPaymentURL(url)) return false;
  // Frames inside a page need only the general rule; the host list and exact matches below bind
  // the main frame.
  if (!mainFrame) return true;
  if (loaded && isValidPortalURL(*loaded)) {
    const QString host = url->host();
    if (host.isEmpty()) return false;
    const std::array<QString, 3> providerHosts = {qtText(portalHost_), qtText(kPaymentInvoiceHost),
                                                  qtText(kPaymentPayHost)};
    // Hosts are compared whole, so a subdomain of a listed host is refused.
    for (const QString& allowed : providerHosts) {
      if (host == allowed) return true;
    }
    return false;
  }
  // A checkout's main frame may only load its own address again or go to the bare return page.
  if (loaded && *url == *loaded) return true;
  return *url == checkoutReturn_;
}

std::optional<QUrl> PaymentNavigationPolicy::returnURLRewrite(const std::optional<QUrl>& url) const {
  if (!url || !url->isValid() || url->isRelative()) return std::nullopt;
  // An address that is already bare gives nothing, so loading the rewritten one does not ask for
  // another rewrite and loop.
  if (!url->hasQuery() && !url->hasFragment()) return std::nullopt;
  const QUrl bare = url->adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
  if (bare == checkoutReturn_) return checkoutReturn_;
  return std::nullopt;
}

bool PaymentNavigationPolicy::isValidCheckoutURL(const QUrl& url) const {
  if (testPort_) {
    // The fake's embed page carries its port; the address is otherwise held to the same rule.
    QUrl withoutPort = url;
    if (url.port() != *testPort_) return false;
    withoutPort.setPort(-1);
    return StripeCheckout::isValidEmbedURL(utf8(withoutPort), apiBaseURL_);
  }
  return StripeCheckout::isValidEmbedURL(utf8(url), apiBaseURL_);
}

bool PaymentNavigationPolicy::isValidPortalURL(const QUrl& url) const {
  return MembershipSummary::validPortal(utf8(url), portalHost_, portalPort_);
}

}  // namespace velmora
