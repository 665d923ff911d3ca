#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <QUrl>

namespace velmora {

// Opens pages of the service's own web site and nothing else: https, exactly the web host (no
// subdomain) on the site's port. Opening itself is injected, because the headless store has no
// desktop services.
class ServiceLinks {
 public:
  using Opener = std::function<void(const QUrl&)>;

  // `webBaseURL`: "https://<web host>", with a port when the site has one (the demo run).
  ServiceLinks(std::string webBaseURL, Opener opener);

  // The contact page: "/iletisim" on the web host.
  std::string contactPage() const;

  // Whether `url` is a page of the service's web site.
  bool accepts(std::string_view url) const;

  // Opens an accepted link; anything else is ignored without a word.
  void open(std::string_view url) const;

 private:
  std::string webBaseURL_;
  QUrl site_;
  Opener opener_;
};

}  // namespace velmora
