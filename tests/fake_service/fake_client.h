#pragma once

// A QNetworkAccessManager exchange run to its end on the calling thread, for the tests of the
// fake servers.

#include "tools/fake-service/fake_service.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <chrono>
#include <functional>

namespace velmora::fake::testing {

struct Fetched {
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
  int status = 0;  // 0: no response
  QByteArray body;
  QList<QNetworkReply::RawHeaderPair> headers;
  int readyReads = 0;
  qint64 elapsedMs = 0;

  QByteArray header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
      if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
  }
};

/// A request that neither follows redirects nor uses a cache; over HTTPS it trusts `ssl`.
inline QNetworkRequest plainRequest(const QUrl& url,
                                    std::optional<QSslConfiguration> ssl = std::nullopt) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  if (ssl) request.setSslConfiguration(*ssl);
  return request;
}

/// Runs one exchange. `onReply` sees the reply right after it is created (to abort it from
/// one of its signals, for instance).
inline Fetched fetch(QNetworkAccessManager& manager, const QNetworkRequest& request,
                     const QByteArray& method = "GET", const QByteArray& body = {},
                     const std::function<void(QNetworkReply*)>& onReply = {},
                     std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  QElapsedTimer clock;
  clock.start();
  QNetworkReply* reply = manager.sendCustomRequest(request, method, body);
  Fetched result;
  QByteArray received;
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
    ++result.readyReads;
    received += reply->readAll();
  });
  if (onReply) onReply(reply);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(timeout, &loop, [reply] { reply->abort(); });
  if (!reply->isFinished()) loop.exec();
  if (reply->isOpen()) received += reply->readAll();
  result.error = reply->error();
  result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  result.body = received;
  result.headers = reply->rawHeaderPairs();
  result.elapsedMs = clock.elapsed();
  reply->deleteLater();
  return result;
}

}  // namespace velmora::fake::testing
