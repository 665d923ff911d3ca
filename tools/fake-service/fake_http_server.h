#pragma once

#include "tools/fake-service/recorded_request.h"
#include "tools/fake-service/scripted_reply.h"
#include "tools/fake-service/test_certificate_authority.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace velmora::fake {

namespace detail {
struct ServerState;
class Listener;
}  // namespace detail

/// Which requests a scripted reply answers. Predicates run on the server thread with the
/// server's lock held: they must not call back into the server.
struct RouteMatch {
  QByteArray method;  ///< empty: any method
  QString path;       ///< compared with the decoded path
  bool prefix = false;
  std::function<bool(const RecordedRequest&)> predicate;  ///< extra condition when set

  static RouteMatch exact(QByteArray method, QString path);
  static RouteMatch startingWith(QByteArray method, QString prefix);
  static RouteMatch when(std::function<bool(const RecordedRequest&)> predicate);

  bool matches(const RecordedRequest& request) const;
};

/// Computes a reply per request; runs on the server thread, without the server's lock.
using Responder = std::function<ScriptedReply(const RecordedRequest&)>;

/// A small HTTP/1.1 server on 127.0.0.1, plain or over TLS, running on a thread of its own so
/// that a test blocking its own thread is still served. Every public operation is safe to
/// call from any thread.
///
/// Choice of reply: queued one-shot replies first, oldest first among those that match; then
/// fixed replies and responders, newest first; then the default reply (404).
class FakeHttpServer {
 public:
  enum class Scheme { http, https };

  /// `https` uses `authority`'s server certificate (the process-wide authority when null).
  explicit FakeHttpServer(Scheme scheme = Scheme::http,
                          std::shared_ptr<const TestCertificateAuthority> authority = nullptr);
  ~FakeHttpServer();
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  /// Listens on 127.0.0.1 at `port` (0: a free port). False when it cannot listen there.
  bool start(quint16 port = 0);
  /// Stops listening and drops every connection (nothing is recorded as aborted).
  void stop();
  bool isListening() const;
  quint16 port() const;
  Scheme scheme() const { return scheme_; }
  /// "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT" (the certificate also names
  /// "localhost").
  QUrl baseUrl() const;
  /// `baseUrl()` followed by `pathAndQuery` ("/player_api.php?action=x"), taken as encoded.
  QUrl url(const QByteArray& pathAndQuery) const;
  const TestCertificateAuthority& authority() const { return *authority_; }

  // Scripting.
  void setReply(RouteMatch match, ScriptedReply reply);
  void setReply(QByteArray method, QString path, ScriptedReply reply);
  void queueReply(RouteMatch match, ScriptedReply reply);
  void queueReply(QByteArray method, QString path, ScriptedReply reply);
  void setResponder(RouteMatch match, Responder responder);
  void setDefaultReply(ScriptedReply reply);
  /// Forgets every route and queued reply; the default goes back to 404.
  void clearRoutes();

  // Records.
  QList<RecordedRequest> requests() const;
  qsizetype requestCount() const;
  std::optional<RecordedRequest> lastRequest() const;
  /// Requests whose decoded path equals `path`.
  QList<RecordedRequest> requestsTo(const QString& path) const;
  void clearRequests();
  /// Spins the calling thread's event loop until `count` requests were recorded.
  bool waitForRequestCount(qsizetype count,
                           std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
  /// Spins the calling thread's event loop until the request with `sequence` has its reply
  /// completed or aborted (or the connection otherwise ended).
  bool waitForReplyEnd(qint64 sequence,
                       std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

  // Connections.
  int openConnections() const;
  /// Largest number of connections open at the same time since start or the last reset.
  int peakConnections() const;
  qint64 totalConnections() const;
  /// TLS connections that closed before their handshake completed.
  int failedHandshakes() const;
  /// TLS connections whose handshake completed: the client holds them ready for a request.
  int completedHandshakes() const;
  /// Peak back to the number open now; totals and handshake counts back to 0.
  void resetConnectionStats();

 private:
  Scheme scheme_;
  std::shared_ptr<const TestCertificateAuthority> authority_;
  std::shared_ptr<detail::ServerState> state_;
  std::unique_ptr<QThread> thread_;
  detail::Listener* listener_ = nullptr;  // lives on thread_
  quint16 port_ = 0;
};

/// Spins the calling thread's event loop until `condition` holds or `timeout` passes.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

}  // namespace velmora::fake
