#include "core/transport/http_client.h"

#include "core/platform/files.h"

#include <QHash>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>
#include <QTimer>

#include <velmora/build_settings.h>

#include <coroutine>
#include <deque>
#include <stdexcept>
#include <string>

#include "core/async/thread_context.h"
#include "core/model/velmora_error.h"
#include "core/transport/http_request_builder.h"
#include "core/transport/private_request.h"
#include "core/transport/refusing_cookie_jar.h"

namespace velmora {

namespace {

// Never logs URLs (panel URLs carry the panel credentials in their query) nor headers.
const QLoggingCategory& networkLog() {
  static const std::string name = std::string(build::appID) + ".network";
  static const QLoggingCategory category(name.c_str());
  return category;
}

// Errors QNetworkReply derives from an HTTP status: the response itself arrived, so it is a
// result for the caller, not a transport failure.
bool isStatusError(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::NoError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError: return true;
    default: return false;
  }
}

// What Qt may hold of a reply that has arrived but is not read yet. Unbounded, a reply keeps
// piling up there while the executor is busy, beside (and beyond) what the cap counts; with a
// bound Qt stops taking bytes off the connection and the rest waits in the network.
constexpr qint64 kReadBufferBytes = 1 << 20;

QString slotKey(const QUrl& url) {
  return url.scheme() + QLatin1String("://") + url.host(QUrl::FullyEncoded) + QLatin1Char(':') +
         QString::number(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
}

}  // namespace

// One call of request(), from registration to the caller's resumption. Owned by the caller's
// coroutine frame; touched only on the client's thread.
struct Exchange {
  explicit Exchange(PreparedHTTPRequest request) : prepared(std::move(request)) {}

  PreparedHTTPRequest prepared;
  QString key;
  QObject context;  // target of wake-ups posted from other threads (stop requests)
  QTimer bound;
  HTTPClient::Impl* client = nullptr;  // null once finished
  QNetworkReply* reply = nullptr;
  bool queued = false;
  bool done = false;
  QByteArray data;
  int status = 0;
  std::optional<VelmoraError::Case> error;
  std::coroutine_handle<> waiter;
  QObject* home = nullptr;
};

class HTTPClient::Impl {
 public:
  explicit Impl(HTTPClientSettings value) : settings(std::move(value)) {
    if (settings.connectionsPerHost < 1) {
      throw std::invalid_argument("HTTPClient: connectionsPerHost must be at least 1");
    }
    ssl = QSslConfiguration::defaultConfiguration();
    if (!settings.extraCACertificatesPEM.empty()) {
      const auto certificates = QSslCertificate::fromData(
          QByteArray::fromStdString(settings.extraCACertificatesPEM), QSsl::Pem);
      if (certificates.isEmpty()) {
        throw std::invalid_argument("HTTPClient: extra CA certificates are not PEM");
      }
      ssl.addCaCertificates(certificates);
    }
    manager.setCookieJar(new RefusingCookieJar(&manager));
    manager.setCache(nullptr);
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    manager.setAutoDeleteReplies(false);
  }

  ~Impl() {
    closing = true;
    const QSet<Exchange*> running = live;
    for (Exchange* exchange : running) stop(*exchange, VelmoraError::network);
  }

  void preconnect(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return;
    if (url.scheme() == QLatin1String("https")) {
      // The exchanges' certificates, and HTTP/1.1 like them (Qt asks for HTTP/2 when the ALPN
      // list names it), so the connection lands where they look for one.
      QSslConfiguration preconnectSSL = ssl;
      QList<QByteArray> protocols = preconnectSSL.allowedNextProtocols();
      protocols.removeAll(QSslConfiguration::ALPNProtocolHTTP2);
      preconnectSSL.setAllowedNextProtocols(protocols);
      manager.connectToHostEncrypted(url.host(), static_cast<quint16>(url.port(443)),
                                     preconnectSSL);
    } else if (url.scheme() == QLatin1String("http")) {
      manager.connectToHost(url.host(), static_cast<quint16>(url.port(80)));
    }
  }

  void begin(Exchange& exchange) {
    exchange.client = this;
    exchange.home = currentThreadContext();
    exchange.key = slotKey(exchange.prepared.url);
    live.insert(&exchange);
    exchange.bound.setSingleShot(true);
    QObject::connect(&exchange.bound, &QTimer::timeout, &exchange.context, [this, &exchange] {
      qCDebug(networkLog) << "exchange exceeded its time bound";
      stop(exchange, VelmoraError::network);
    });
    exchange.bound.start(settings.exchangeBound);
    Slots& host = hosts[exchange.key];
    if (host.running < settings.connectionsPerHost) {
      ++host.running;
      launch(exchange);
    } else {
      exchange.queued = true;
      host.waiting.push_back(&exchange);
    }
  }

  // Ends the exchange with `error` and, when a transfer runs, aborts it (the server sees the
  // connection close).
  void stop(Exchange& exchange, VelmoraError::Case error) {
    QNetworkReply* reply = exchange.reply;
    finish(exchange, error);
    if (reply) reply->abort();
  }

  HTTPClientSettings settings;
  QThread* thread = QThread::currentThread();

 private:
  struct Slots {
    int running = 0;
    std::deque<Exchange*> waiting;
  };

  void launch(Exchange& exchange) {
    QNetworkRequest request = exchange.prepared.request;
    makePrivate(request);
    // The cap below applies to the decoded bytes; Qt's own ratio check would turn a large but
    // legitimate compressed reply into a transport error.
    request.setDecompressedSafetyCheckThreshold(-1);
    // HTTP/2 in Qt reopens its flow-control window as data arrives, whatever the read buffer
    // holds, so only HTTP/1.1 keeps an exchange within the bound below.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (exchange.prepared.url.scheme() == QLatin1String("https")) request.setSslConfiguration(ssl);

    QNetworkReply* reply =
        exchange.prepared.method == "GET" && !exchange.prepared.hasBody
            ? manager.get(request)
            : manager.sendCustomRequest(request, exchange.prepared.method, exchange.prepared.body);
    exchange.reply = reply;
    reply->setReadBufferSize(kReadBufferBytes);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &exchange.context,
                     [this, &exchange] { onMetaData(exchange); });
    QObject::connect(reply, &QNetworkReply::readyRead, &exchange.context,
                     [this, &exchange] { onReadyRead(exchange); });
    QObject::connect(reply, &QNetworkReply::finished, &exchange.context,
                     [this, &exchange] { onFinished(exchange); });
  }

  void onMetaData(Exchange& exchange) {
    QNetworkReply* reply = exchange.reply;
    if (!reply || exchange.done) return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return;
    if (reply->url() != exchange.prepared.url) {
      qCDebug(networkLog) << "response for another address refused";
      stop(exchange, VelmoraError::network);
      return;
    }
    exchange.status = status.toInt();
    const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
    if (declared.isValid() && declared.toLongLong() > HTTPClient::maximumBytes) {
      stop(exchange, VelmoraError::limit);
    }
  }

  // False when the exchange ended because the body would grow past the cap.
  bool take(Exchange& exchange) {
    QNetworkReply* reply = exchange.reply;
    const qint64 available = reply->bytesAvailable();
    if (available <= 0) return true;
    if (exchange.data.size() + available > HTTPClient::maximumBytes) {
      stop(exchange, VelmoraError::limit);
      return false;
    }
    exchange.data += reply->read(available);
    return true;
  }

  void onReadyRead(Exchange& exchange) {
    if (!exchange.reply || exchange.done) return;
    take(exchange);
  }

  void onFinished(Exchange& exchange) {
    QNetworkReply* reply = exchange.reply;
    if (!reply || exchange.done) return;
    if (!take(exchange)) return;
    const QNetworkReply::NetworkError error = reply->error();
    if (exchange.status > 0 && isStatusError(error)) {
      finish(exchange, std::nullopt);
    } else {
      qCDebug(networkLog) << "transport failure" << error;
      finish(exchange, VelmoraError::network);
    }
  }

  void finish(Exchange& exchange, std::optional<VelmoraError::Case> error) {
    if (exchange.done) return;
    exchange.done = true;
    exchange.client = nullptr;
    exchange.bound.stop();
    live.remove(&exchange);
    Slots& host = hosts[exchange.key];
    if (exchange.queued) {
      std::erase(host.waiting, &exchange);
    } else {
      if (QNetworkReply* reply = exchange.reply) {
        QObject::disconnect(reply, nullptr, &exchange.context, nullptr);
        reply->deleteLater();
        exchange.reply = nullptr;
      }
      --host.running;
      grant(host);
    }
    if (host.running == 0 && host.waiting.empty()) hosts.remove(exchange.key);
    exchange.error = error;
    if (!error && exchange.status == 0) exchange.error = VelmoraError::network;
    if (exchange.waiter) postResume(exchange.home, exchange.waiter);
  }

  void grant(Slots& host) {
    if (closing) return;
    while (host.running < settings.connectionsPerHost && !host.waiting.empty()) {
      Exchange* next = host.waiting.front();
      host.waiting.pop_front();
      next->queued = false;
      ++host.running;
      launch(*next);
    }
  }

  QNetworkAccessManager manager;
  QSslConfiguration ssl;
  QHash<QString, Slots> hosts;
  QSet<Exchange*> live;
  bool closing = false;
};

namespace {

struct ExchangeEnd {
  Exchange& exchange;
  bool await_ready() const noexcept { return exchange.done; }
  void await_suspend(std::coroutine_handle<> handle) noexcept { exchange.waiter = handle; }
  void await_resume() const noexcept {}
};

}  // namespace

HTTPClient::HTTPClient(HTTPClientSettings settings)
    : impl_(std::make_unique<Impl>(std::move(settings))) {}

HTTPClient::~HTTPClient() = default;

const HTTPClientSettings& HTTPClient::settings() const {
  return impl_->settings;
}

void HTTPClient::preconnect(std::string_view url) {
  Impl& impl = *impl_;
  if (QThread::currentThread() != impl.thread) {
    throw std::logic_error("HTTPClient::preconnect called off the client's thread");
  }
  impl.preconnect(QUrl(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size()))));
}

QCoro::Task<HTTPResult> HTTPClient::request(std::string url, std::string method,
                                            std::optional<nlohmann::json> body,
                                            std::optional<std::string> token,
                                            std::optional<UUID> idempotencyKey,
                                            std::optional<double> timeout, std::stop_token stop) {
  Impl& impl = *impl_;
  if (QThread::currentThread() != impl.thread) {
    throw std::logic_error("HTTPClient::request called off the client's thread");
  }
  auto exchange = std::make_unique<Exchange>(
      prepareHTTPRequest(impl.settings, url, method, body, token, idempotencyKey, timeout));
  if (stop.stop_requested()) throw VelmoraError(VelmoraError::network);
  impl.begin(*exchange);
  {
    // Declared after the exchange and left before it is freed: the callback's destructor waits
    // for a callback running on another thread, so the posted wake-up never outlives it.
    Exchange* target = exchange.get();
    std::stop_callback onStop(stop, [target] {
      QMetaObject::invokeMethod(
          &target->context,
          [target] {
            if (target->client) target->client->stop(*target, VelmoraError::network);
          },
          Qt::QueuedConnection);
    });
    co_await ExchangeEnd{*exchange};
  }
  if (exchange->error) throw VelmoraError(*exchange->error);
  // Spare room past the end lets the JSON readers parse the body in place.
  exchange->data.reserve(exchange->data.size() + kReadSpareCapacity);
  co_return HTTPResult{std::move(exchange->data), exchange->status};
}

}  // namespace velmora
