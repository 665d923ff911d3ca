#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QUrl>

namespace velmora {

// A cookie jar that neither sends nor keeps a cookie.
class RefusingCookieJar : public QNetworkCookieJar {
 public:
  using QNetworkCookieJar::QNetworkCookieJar;
  QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
  bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
  bool insertCookie(const QNetworkCookie&) override { return false; }
  bool updateCookie(const QNetworkCookie&) override { return false; }
};

}  // namespace velmora
