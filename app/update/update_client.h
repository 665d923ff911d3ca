#pragma once

#include <QByteArrayView>
#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace velmora {

// What a response says about itself before its body arrives.
struct UpdateResponseHead {
  int status = 0;  // 0: no HTTP status
  QUrl url;        // the response's own URL (redirects are never followed)
  std::optional<qint64> declaredLength;
};

// The updater's own HTTP client: an ephemeral manager that sends no service header and no
// token, keeps and sends no cookie, caches nothing and follows no redirect. Trusts the system
// store plus the extra PEM certificates it was given (verification is never switched off).
// Once invalidated, running transfers are aborted and every later one fails at once.
class UpdateClient {
 public:
  // Throws std::invalid_argument when `extraCACertificatesPEM` is not empty and holds no PEM.
  explicit UpdateClient(const std::string& extraCACertificatesPEM);
  UpdateClient(const UpdateClient&) = delete;
  UpdateClient& operator=(const UpdateClient&) = delete;

  // Refuses the response by throwing; the transfer is aborted and the throw reaches the caller.
  using HeadCheck = std::function<void(const UpdateResponseHead&)>;
  // Takes the next piece of the body, in order; throwing stops the transfer the same way.
  using BodySink = std::function<void(QByteArrayView)>;

  // One GET of `url`. Resolves once the whole body went through `sink`. Throws what `head` or
  // `sink` threw, CancellationError when `stop` is requested or the client goes away first,
  // and VelmoraError(network) for a transport failure, a missing status or an invalidated
  // client. Resumes on the calling thread, never inside one of its own calls. Call it, and
  // request `stop`, on the client's own thread.
  QCoro::Task<void> get(QUrl url, HeadCheck head, BodySink sink, std::stop_token stop);

  void invalidate();
  bool invalidated() const { return invalidated_; }

 private:
  QNetworkAccessManager manager_;
  QSslConfiguration ssl_;
  bool invalidated_ = false;
};

}  // namespace velmora
