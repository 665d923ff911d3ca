#pragma once

#include <QNetworkRequest>

namespace velmora {

// What every request of ours asks of Qt: redirects handed back to us to check, no cache in
// either direction and no cookies sent or kept.
inline void makePrivate(QNetworkRequest& request) {
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
}

}  // namespace velmora
