/*
 * Decides whether an address may be loaded as the embedded checkout page. The text is first
 * checked part by part against the API's host, the allowed ports and one fixed path, and then
 * QUrl's reading of it must agree. An API address that does not split has an empty host and
 * refuses every URL.
 */
#include "core/billing/stripe_checkout.h"

#include <QString>
#include <QUrl>

#include "core/billing/billing_url.h"
#include "core/text/regex_cache.h"

namespace velmora {

namespace {

QString qtText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

bool StripeCheckout::isValidEmbedURL(std::string_view url, std::string_view apiBaseURL,
                                     std::optional<int> testPort) {
  const std::string_view apiHost = billing_url::hostOf(apiBaseURL);
  const auto parts = billing_url::split(url);
  if (!parts || apiHost.empty()) return false;
  if (parts->scheme != "https" || parts->host.empty() || parts->host != apiHost) return false;
  // Ports are compared as text, so "0443" and the empty port of "host:" are refused. Without a
  // test port this repeats "443" and allows nothing more.
  const std::string testPortText = testPort ? std::to_string(*testPort) : std::string("443");
  if (parts->port && *parts->port != "443" && *parts->port != testPortText) return false;
  if (parts->hasUserInfo || parts->query || parts->fragment) return false;
  // The path is matched still encoded, so an escape such as "%41" cannot stand for a token
  // character.
  if (!regexMatchesWhole(parts->path, "^/me/billing/stripe/embed/[A-Za-z0-9_-]{43}$")) {
    return false;
  }
  // Qt must read the same address, since the embedded browser loads it through Qt. Qt names
  // an IPv6 literal without its brackets.
  std::string_view qtHost = apiHost;
  if (qtHost.starts_with('[') && qtHost.ends_with(']'))
    qtHost = qtHost.substr(1, qtHost.size() - 2);
  const QUrl parsed(qtText(url), QUrl::StrictMode);
  return parsed.isValid() && parsed.scheme() == QLatin1String("https") &&
         parsed.host(QUrl::FullyEncoded) == qtText(qtHost) &&
         (parsed.port() == -1 || parsed.port() == 443 || (testPort && parsed.port() == *testPort)) && parsed.userInfo().isEmpty() &&
         !parsed.hasQuery() && !parsed.hasFragment() &&
         parsed.path(QUrl::FullyEncoded) == qtText(parts->path);
}

}  // namespace velmora
