#include "app/update/update_client.h"

#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>

#include <coroutine>
#include <exception>
#include <memory>
#include <stdexcept>

#include "core/async/cancellation_error.h"
#include "core/async/thread_context.h"
#include "core/model/velmora_error.h"
#include "core/transport/refusing_cookie_jar.h"

namespace velmora {

namespace {

// Pieces handed to the sink at most this large, so one burst of data never becomes one copy
// of everything Qt has buffered.
constexpr qint64 kPieceBytes = 1 << 20;
// What Qt may hold of a body that has arrived but is not read yet; the socket waits beyond it,
// so a busy UI thread never lets an image pile up in memory.
constexpr qint64 kReadBufferBytes = 4 << 20;

// One GET in flight. Lives in the awaiting coroutine's frame; every connection is made with
// `context` as receiver, so none outlives it.
struct Transfer {
  QPointer<QNetworkReply> reply;
  QObject context;
  UpdateClient::HeadCheck head;
  UpdateClient::BodySink sink;
  bool headSeen = false;
  bool ended = false;
  std::exception_ptr error;
  std::coroutine_handle<> waiter;
  QObject* home = nullptr;

  void end() {
    if (ended) return;
    ended = true;
    if (waiter) postResume(home, waiter);
  }

  // Ends with `failure` and aborts the reply, from an event of its own: aborting inside one
  // of the reply's own signals makes Qt report the reply's error twice.
  void fail(std::exception_ptr failure) {
    if (ended) return;
    error = std::move(failure);
    end();
    if (reply) QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
  }

  void onHead() {
    if (ended || headSeen || !reply) return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return;
    headSeen = true;
    UpdateResponseHead response;
    response.status = status.toInt();
    response.url = reply->url();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid()) response.declaredLength = length.toLongLong();
    try {
      head(response);
    } catch (...) {
      fail(std::current_exception());
    }
  }

  void onBody() {
    onHead();
    if (ended || !headSeen || !reply) return;
    try {
      while (!ended && reply && reply->bytesAvailable() > 0) {
        const QByteArray piece = reply->read(qMin(reply->bytesAvailable(), kPieceBytes));
        if (piece.isEmpty()) break;
        sink(piece);
      }
    } catch (...) {
      fail(std::current_exception());
    }
  }

  void onFinished() {
    if (ended) return;
    onBody();
    if (ended) return;
    if (!headSeen || !reply || reply->error() != QNetworkReply::NoError) {
      fail(std::make_exception_ptr(VelmoraError(VelmoraError::network)));
      return;
    }
    end();
  }
};

struct TransferEnd {
  Transfer* transfer;
  bool await_ready() const noexcept { return transfer->ended; }
  void await_suspend(std::coroutine_handle<> handle) noexcept {
    transfer->waiter = handle;
    transfer->home = currentThreadContext();
  }
  void await_resume() const noexcept {}
};

}  // namespace

UpdateClient::UpdateClient(const std::string& extraCACertificatesPEM)
    : ssl_(QSslConfiguration::defaultConfiguration()) {
  if (!extraCACertificatesPEM.empty()) {
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromData(QByteArray::fromStdString(extraCACertificatesPEM), QSsl::Pem);
    if (certificates.isEmpty()) {
      throw std::invalid_argument("UpdateClient: extra CA certificates are not PEM");
    }
    ssl_.addCaCertificates(certificates);
  }
  manager_.setCookieJar(new RefusingCookieJar(&manager_));
  manager_.setCache(nullptr);
  manager_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  manager_.setAutoDeleteReplies(false);
}

void UpdateClient::invalidate() {
  invalidated_ = true;
  // Aborting finishes each running transfer with a failure; their awaiters resume later.
  for (QNetworkReply* reply : manager_.findChildren<QNetworkReply*>()) reply->abort();
}

QCoro::Task<void> UpdateClient::get(QUrl url, HeadCheck head, BodySink sink, std::stop_token stop) {
  if (invalidated_ || url.scheme() != QLatin1String("https")) {
    throw VelmoraError(VelmoraError::network);
  }
  throwIfCancelled(stop);

  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  // The bytes counted are the bytes sent: a declared length is the body's length.
  request.setRawHeader("Accept-Encoding", "identity");
  request.setSslConfiguration(ssl_);

  auto transfer = std::make_unique<Transfer>();
  Transfer* t = transfer.get();
  t->head = std::move(head);
  t->sink = std::move(sink);
  QNetworkReply* reply = manager_.get(request);
  reply->setReadBufferSize(kReadBufferBytes);
  t->reply = reply;
  QObject::connect(reply, &QNetworkReply::metaDataChanged, &t->context, [t] { t->onHead(); });
  QObject::connect(reply, &QNetworkReply::readyRead, &t->context, [t] { t->onBody(); });
  QObject::connect(reply, &QNetworkReply::finished, &t->context, [t] { t->onFinished(); });
  // The client went away with the reply: nobody wants the body any more.
  QObject::connect(reply, &QObject::destroyed, &t->context,
                   [t] { t->fail(std::make_exception_ptr(CancellationError())); });
  {
    const std::stop_callback onStop(stop,
                                    [t] { t->fail(std::make_exception_ptr(CancellationError())); });
    co_await TransferEnd{t};
  }
  // From here on the client may be gone: only the transfer is touched.
  if (t->reply) t->reply->deleteLater();
  if (t->error) std::rethrow_exception(t->error);
}

}  // namespace velmora
