/*
 * Controls the fake server from the test's side: it starts and stops the server thread, edits the
 * routes and reads back the records and connection counts. The Listener lives on that thread, so
 * listening and shutting down are sent to it as blocking calls, while scripting and record access
 * go straight to the shared ServerState under its lock. That state belongs to the server object
 * rather than to a run, so routes and records survive a stop and a new start. The wait functions
 * poll it while spinning the caller's event loop.
 */
#include "tools/fake-service/fake_http_server.h"

#include "tools/fake-service/fake_http_connection.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QThread>
#include <QTimer>

namespace velmora::fake {

// ---- RouteMatch -----------------------------------------------------------------------------

RouteMatch RouteMatch::exact(QByteArray method, QString path) {
  RouteMatch match;
  match.method = std::move(method);
  match.path = std::move(path);
  return match;
}

// The prefix is plain text, not a path segment: "/live" also matches "/lively".
RouteMatch RouteMatch::startingWith(QByteArray method, QString prefix) {
  RouteMatch match = exact(std::move(method), std::move(prefix));
  match.prefix = true;
  return match;
}

RouteMatch RouteMatch::when(std::function<bool(const RecordedRequest&)> predicate) {
  RouteMatch match;
  match.prefix = true;  // the empty prefix: any path
  match.predicate = std::move(predicate);
  return match;
}

// The predicate comes last, so it only sees requests whose method and path already fit.
bool RouteMatch::matches(const RecordedRequest& request) const {
  if (!method.isEmpty() && method != request.method) return false;
  if (prefix ? !request.path.startsWith(path) : request.path != path) return false;
  return !predicate || predicate(request);
}

// ---- FakeHttpServer -------------------------------------------------------------------------

FakeHttpServer::FakeHttpServer(Scheme scheme,
                               std::shared_ptr<const TestCertificateAuthority> authority)
    : scheme_(scheme),
      authority_(authority ? std::move(authority) : TestCertificateAuthority::shared()),
      state_(std::make_shared<detail::ServerState>()) {}

FakeHttpServer::~FakeHttpServer() {
  stop();
}

// A running server is stopped first, so a restart also drops its connections. Must not be called
// from the server thread, where a blocking call to the listener would wait for itself.
bool FakeHttpServer::start(quint16 port) {
  stop();
  std::optional<QSslConfiguration> tls;
  if (scheme_ == Scheme::https) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(authority_->serverCertificate());
    configuration.setPrivateKey(authority_->serverKey());
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    // ALPN offers HTTP/1.1 alone, the protocol that Connection parses and writes.
    configuration.setAllowedNextProtocols({QSslConfiguration::NextProtocolHttp1_1});
    tls = configuration;
  }
  thread_ = std::make_unique<QThread>();
  thread_->setObjectName(scheme_ == Scheme::https ? "fake-https" : "fake-http");
  thread_->start();
  auto* listener = new detail::Listener(state_, std::move(tls));
  // Possible because the listener has no parent. It has to listen on its own thread, since its
  // socket events are delivered where the socket was created.
  listener->moveToThread(thread_.get());
  listener_ = listener;

  bool listening = false;
  quint16 actualPort = 0;
  // The blocking call returns after the lambda has run, which is what makes capturing the locals
  // by reference valid.
  QMetaObject::invokeMethod(
      listener,
      [listener, port, &listening, &actualPort] {
        listening = listener->listen(QHostAddress::LocalHost, port);
        // With port 0 the system picks a free one, so the real number is read back from the
        // listener.
        actualPort = listener->serverPort();
      },
      Qt::BlockingQueuedConnection);
  if (!listening) {
    // listener_ is already set, so stop() also takes down the listener and thread of a failed
    // start.
    stop();
    return false;
  }
  port_ = actualPort;
  return true;
}

// Connections are dropped on the server thread while its event loop still runs; only then is the
// thread told to quit. The listener's deferred deletion happens at the latest as the thread
// finishes, so wait() must come before the thread object goes. Calling this when stopped does
// nothing. A responder must not call it: it would block the very thread it waits for.
void FakeHttpServer::stop() {
  if (!thread_) return;
  if (listener_) {
    detail::Listener* listener = listener_;
    QMetaObject::invokeMethod(
        listener,
        [listener] {
          listener->shutdown();
          listener->deleteLater();
        },
        Qt::BlockingQueuedConnection);
    listener_ = nullptr;
  }
  thread_->quit();
  thread_->wait();
  thread_.reset();
  port_ = 0;
  std::lock_guard lock(state_->mutex);
  state_->open = 0;
}

bool FakeHttpServer::isListening() const {
  return listener_ != nullptr;
}

quint16 FakeHttpServer::port() const {
  return port_;
}

QUrl FakeHttpServer::baseUrl() const {
  QUrl url;
  url.setScheme(scheme_ == Scheme::https ? "https" : "http");
  url.setHost("127.0.0.1");
  url.setPort(port_);
  return url;
}

// Strict mode gives an invalid QUrl for a badly encoded argument instead of repairing it, so a
// test's typing error is not hidden.
QUrl FakeHttpServer::url(const QByteArray& pathAndQuery) const {
  return QUrl::fromEncoded(baseUrl().toEncoded() + pathAndQuery, QUrl::StrictMode);
}

// A fixed reply is a responder that returns a copy each time. Setting the same route again adds an
// entry that hides the older one; entries stay until clearRoutes().
void FakeHttpServer::setReply(RouteMatch match, ScriptedReply reply) {
  setResponder(std::move(match),
               [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void FakeHttpServer::setReply(QByteArray method, QString path, ScriptedReply reply) {
  setReply(RouteMatch::exact(std::move(method), std::move(path)), std::move(reply));
}

void FakeHttpServer::queueReply(RouteMatch match, ScriptedReply reply) {
  std::lock_guard lock(state_->mutex);
  state_->queued.push_back({std::move(match), std::move(reply)});
}

void FakeHttpServer::queueReply(QByteArray method, QString path, ScriptedReply reply) {
  queueReply(RouteMatch::exact(std::move(method), std::move(path)), std::move(reply));
}

void FakeHttpServer::setResponder(RouteMatch match, Responder responder) {
  std::lock_guard lock(state_->mutex);
  state_->fixed.push_back({std::move(match), std::move(responder)});
}

void FakeHttpServer::setDefaultReply(ScriptedReply reply) {
  std::lock_guard lock(state_->mutex);
  state_->defaultReply = std::move(reply);
}

// Recorded requests and connection counts are kept.
void FakeHttpServer::clearRoutes() {
  std::lock_guard lock(state_->mutex);
  state_->fixed.clear();
  state_->queued.clear();
  state_->defaultReply = detail::ServerState::notFound();
}

// The caller gets a snapshot: replies that progress later do not change it.
QList<RecordedRequest> FakeHttpServer::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->records;
}

qsizetype FakeHttpServer::requestCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->records.size();
}

std::optional<RecordedRequest> FakeHttpServer::lastRequest() const {
  std::lock_guard lock(state_->mutex);
  if (state_->records.isEmpty()) return std::nullopt;
  return state_->records.last();
}

QList<RecordedRequest> FakeHttpServer::requestsTo(const QString& path) const {
  std::lock_guard lock(state_->mutex);
  QList<RecordedRequest> out;
  for (const RecordedRequest& request : state_->records) {
    if (request.path == path) out.append(request);
  }
  return out;
}

// Sequence numbers go on from where they were, so a reply still being sent cannot update a newer
// record by mistake.
void FakeHttpServer::clearRequests() {
  std::lock_guard lock(state_->mutex);
  state_->records.clear();
}

// Counts the records kept now, so after clearRequests() the count starts again from 0. The lock is
// taken only for each check, which lets the server record in between.
bool FakeHttpServer::waitForRequestCount(qsizetype count, std::chrono::milliseconds timeout) const {
  return waitUntil([this, count] { return requestCount() >= count; }, timeout);
}

// A sequence that was never recorded or has been cleared is never found, so the wait runs to its
// timeout and gives false.
bool FakeHttpServer::waitForReplyEnd(qint64 sequence, std::chrono::milliseconds timeout) const {
  return waitUntil(
      [this, sequence] {
        std::lock_guard lock(state_->mutex);
        for (const RecordedRequest& request : state_->records) {
          if (request.sequence == sequence) return request.finished;
        }
        return false;
      },
      timeout);
}

int FakeHttpServer::openConnections() const {
  std::lock_guard lock(state_->mutex);
  return state_->open;
}

int FakeHttpServer::peakConnections() const {
  std::lock_guard lock(state_->mutex);
  return state_->peak;
}

qint64 FakeHttpServer::totalConnections() const {
  std::lock_guard lock(state_->mutex);
  return state_->total;
}

int FakeHttpServer::failedHandshakes() const {
  std::lock_guard lock(state_->mutex);
  return state_->failedHandshakes;
}

int FakeHttpServer::completedHandshakes() const {
  std::lock_guard lock(state_->mutex);
  return state_->completedHandshakes;
}

// With 3 connections open and a peak of 7, the peak becomes 3. The open count itself must stay,
// because those connections will still lower it when they close.
void FakeHttpServer::resetConnectionStats() {
  std::lock_guard lock(state_->mutex);
  state_->peak = state_->open;
  state_->total = 0;
  state_->failedHandshakes = 0;
  state_->completedHandshakes = 0;
}

// The condition is tested before the deadline, so even a zero timeout checks it once. Processing
// events can run the caller's own slots and timers during the wait.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const QDeadlineTimer deadline(timeout);
  QEventLoop loop;
  QTimer tick;  // wakes the loop so the condition is checked even when nothing else happens
  tick.start(std::chrono::milliseconds(2));
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    // Blocks until some event arrives; the timer bounds that to about 2 ms, so the deadline is
    // noticed too.
    loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace velmora::fake
