#include "app/state/service_links.h"

#include <QString>

namespace velmora {

namespace {

QUrl parseStrict(std::string_view text) {
  return QUrl(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
              QUrl::StrictMode);
}

}  // namespace

ServiceLinks::ServiceLinks(std::string webBaseURL, Opener opener)
    : webBaseURL_(std::move(webBaseURL)),
      site_(parseStrict(webBaseURL_)),
      opener_(std::move(opener)) {}

std::string ServiceLinks::contactPage() const {
  return webBaseURL_ + "/iletisim";
}

bool ServiceLinks::accepts(std::string_view url) const {
  // Strict parsing: a text QUrl would have to repair is not a link we open.
  const QUrl parsed = parseStrict(url);
  if (!parsed.isValid() || parsed.isRelative()) return false;
  // Exact comparisons on what the parser reports: no case folding of the scheme, no
  // subdomains, nothing but the service's own host.
  // QUrl lower-cases the scheme, so the text itself must begin with it.
  if (parsed.scheme() != QStringLiteral("https") || !url.starts_with("https:")) return false;
  const QString host = parsed.host(QUrl::FullyEncoded);
  if (host.isEmpty() || host != site_.host(QUrl::FullyEncoded)) return false;
  // Another port is another site; credentials in a link only serve to mislead.
  if (parsed.port(443) != site_.port(443) || !parsed.userInfo().isEmpty()) return false;
  return true;
}

void ServiceLinks::open(std::string_view url) const {
  if (!accepts(url) || !opener_) return;
  opener_(parseStrict(url));
}

}  // namespace velmora
