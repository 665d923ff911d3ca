/*
 * Decides whether an address may be used as a customer-portal session. validPortal() reads the URL
 * twice, first as billing_url::split() cuts it and then as QUrl does, and both readings must give
 * the expected scheme, host and port and no user. With a test port, customerPortalHost() yields an
 * empty host when the API address does not split, and validPortal() refuses every address for an
 * empty host.
 */
#include "core/billing/membership_summary.h"

#include <QString>
#include <QUrl>

#include "core/billing/billing_url.h"

namespace velmora {

namespace {

QString qtText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Whether the query has an item named "secret" with a non-empty value; an item without "="
// has an empty value.
bool hasSecret(std::string_view query) {
  while (true) {
    const std::size_t amp = query.find('&');
    const std::string_view item = query.substr(0, amp);
    const std::size_t equals = item.find('=');
    // The first "=" ends the name, and both sides are decoded before the test. An empty value only
    // moves on to the next item, so "secret=&secret=x" passes.
    if (equals != std::string_view::npos &&
        billing_url::decoded(item.substr(0, equals)) == "secret" &&
        !billing_url::decoded(item.substr(equals + 1)).empty()) {
      return true;
    }
    if (amp == std::string_view::npos) return false;
    query.remove_prefix(amp + 1);
  }
}

}  // namespace

bool MembershipSummary::validPortal(std::string_view url, std::string_view portalHost,
                                    std::optional<int> portalPort) {
  const auto parts = billing_url::split(url);
  if (!parts || portalHost.empty()) return false;
  if (parts->scheme != "https" || parts->host != portalHost) return false;
  if (parts->hasUserInfo) return false;
  // The provider's sessions carry no port at all; the demo's exactly its own.
  if (portalPort ? parts->port != std::to_string(*portalPort) : parts->port.has_value()) {
    return false;
  }

  constexpr std::string_view kSessionPath = "/p/session";
  // "/p/session" has 10 characters, so "/p/session/" with its 11 is still refused and at least one
  // more character must follow.
  const std::string path = billing_url::decoded(parts->path);
  if (path == kSessionPath) {
    if (!parts->query || !hasSecret(*parts->query)) return false;
  } else if (!path.starts_with("/p/session/") || path.size() <= kSessionPath.size() + 1) {
    return false;
  }
  const QUrl parsed(qtText(url), QUrl::StrictMode);
  // QUrl reports an absent port as -1, hence the fallback value.
  return parsed.isValid() && parsed.scheme() == QLatin1String("https") &&
         parsed.host(QUrl::FullyEncoded) == qtText(portalHost) &&
         parsed.port() == portalPort.value_or(-1) && parsed.userInfo().isEmpty();
}

std::string customerPortalHost(std::string_view apiBaseURL, std::optional<int> portalTestPort) {
  if (!portalTestPort) return std::string(kCustomerPortalHost);
  return std::string(billing_url::hostOf(apiBaseURL));
}

}  // namespace velmora
