/*
 * Serves configured media over HTTP on a thread of its own and can stall, cut off, pace or loop a
 * reply. Callers fill a mutex-guarded state with routes; the listener wraps each accepted socket
 * in a connection object, which reads one request, records it, looks up its route and answers by
 * mode. Sockets and timers live on the server thread, and only the shared state crosses threads.
 * start() and the destructor therefore run their listener work there through blocking queued
 * calls.
 */
#include "tools/stream-server/stream_server.h"

#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace velmora::fake {

namespace detail {

// Shared by the server thread and the callers' threads; the mutex guards every other member.
struct StreamServerState {
  mutable std::mutex mutex;
  std::map<QString, StreamRoute> routes;
  std::vector<std::pair<QString, StreamRoute>> prefixes;
  QList<StreamRequest> requests;
  int open = 0;

  // Takes the lock itself, so a caller must not hold it. An exact path wins; after that the prefix
  // added first wins, so "/a" added before "/a/b" also takes "/a/b/x". The route is returned as a
  // copy, which stays valid once the lock is released.
  std::optional<StreamRoute> route(const QString& path) const {
    std::lock_guard lock(mutex);
    if (auto found = routes.find(path); found != routes.end()) return found->second;
    for (const auto& [prefix, route] : prefixes) {
      if (path.startsWith(prefix)) return route;
    }
    return std::nullopt;
  }
};

namespace {

constexpr auto kLiveInterval = std::chrono::milliseconds(100);

// A status without a case here goes out as 500.
QByteArray statusLine(int status) {
  switch (status) {
    case 200: return "HTTP/1.1 200 OK\r\n";
    case 206: return "HTTP/1.1 206 Partial Content\r\n";
    case 301: return "HTTP/1.1 301 Moved Permanently\r\n";
    case 302: return "HTTP/1.1 302 Found\r\n";
    case 303: return "HTTP/1.1 303 See Other\r\n";
    case 307: return "HTTP/1.1 307 Temporary Redirect\r\n";
    case 308: return "HTTP/1.1 308 Permanent Redirect\r\n";
    case 404: return "HTTP/1.1 404 Not Found\r\n";
    case 416: return "HTTP/1.1 416 Range Not Satisfiable\r\n";
    default: return "HTTP/1.1 500 Internal Server Error\r\n";
  }
}

// One client connection, on the server thread; it deletes itself when the client goes.
class StreamConnection : public QObject {
 public:
  StreamConnection(QTcpSocket* socket, std::shared_ptr<StreamServerState> state, QObject* parent)
      : QObject(parent), socket_(socket), state_(std::move(state)) {
    socket_->setParent(this);
    {
      std::lock_guard lock(state_->mutex);
      ++state_->open;
    }
    connect(socket_, &QTcpSocket::readyRead, this, [this] { read(); });
    connect(socket_, &QTcpSocket::disconnected, this, [this] { finish(); });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this] { finish(); });
  }

 private:
  // A failing socket can emit both errorOccurred and disconnected, so the flag keeps the open
  // count from dropping twice. Deletion is deferred because this runs inside a signal of the
  // socket, which is a child of this object.
  void finish() {
    if (finished_) return;
    finished_ = true;
    {
      std::lock_guard lock(state_->mutex);
      --state_->open;
    }
    if (timer_) timer_->stop();
    deleteLater();
  }

  void read() {
    // Each connection gets one reply, so whatever arrives after the first request's headers is
    // read and dropped.
    if (answered_) {
      socket_->readAll();
      return;
    }
    buffer_ += socket_->readAll();
    // A request may arrive in several pieces; nothing is parsed until the blank line that ends the
    // headers. A client that sends more than 64 KiB without one is cut off.
    const qsizetype end = buffer_.indexOf("\r\n\r\n");
    if (end < 0) {
      if (buffer_.size() > 64 * 1024) socket_->abort();
      return;
    }
    answered_ = true;
    const QList<QByteArray> lines = buffer_.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    StreamRequest request;
    request.method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    // The query is cut before decoding, so an encoded question mark stays part of the path:
    // "/a%20b.ts?x=1" becomes "/a b.ts". Routes are matched against this decoded form.
    request.path = QUrl::fromPercentEncoding(
        target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')));
    for (qsizetype index = 1; index < lines.size(); ++index) {
      const QByteArray line = lines[index].trimmed();
      const qsizetype colon = line.indexOf(':');
      if (colon > 0 && line.left(colon).trimmed().toLower() == "range") {
        request.range = line.mid(colon + 1).trimmed();
      }
    }
    {
      // Recorded before the reply is written, so a test that has its answer also finds the request
      // in the list.
      std::lock_guard lock(state_->mutex);
      state_->requests.append(request);
    }
    answer(request);
  }

  void headers(int status, const QList<QByteArray>& fields) {
    QByteArray head = statusLine(status);
    for (const QByteArray& field : fields) head += field + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket_->write(head);
  }

  void answer(const StreamRequest& request) {
    const std::optional<StreamRoute> found = state_->route(request.path);
    if (!found || found->mode == StreamRoute::Mode::notFound) {
      headers(404, {"Content-Length: 0"});
      socket_->disconnectFromHost();
      return;
    }
    // A private copy: a later setRoute() affects new requests, not a reply already under way.
    route_ = *found;
    switch (route_.mode) {
      case StreamRoute::Mode::garbage: {
        // Noise from a fixed seed: no container, no elementary stream, no playlist.
        QByteArray junk(256 * 1024, Qt::Uninitialized);
        quint32 seed = 0x2545f491u;
        // The unsigned arithmetic wraps at 32 bits, so each run yields the same bytes. The top
        // byte is taken because the low bits of such a generator repeat in short cycles.
        for (char& byte : junk) {
          seed = seed * 1664525u + 1013904223u;
          byte = static_cast<char>(seed >> 24);
        }
        headers(200,
                {"Content-Type: video/mp2t", "Content-Length: " + QByteArray::number(junk.size())});
        sendBody(junk);
        return;
      }
      case StreamRoute::Mode::live: startLive(); return;
      case StreamRoute::Mode::noRange:
        // No length and no ranges: the body ends when the connection closes.
        headers(200, {"Content-Type: " + route_.contentType});
        sendBody(route_.body);
        return;
      case StreamRoute::Mode::file: answerFile(request); return;
      case StreamRoute::Mode::redirect:
        headers(route_.status, {"Location: " + route_.location, "Content-Length: 0"});
        socket_->disconnectFromHost();
        return;
      case StreamRoute::Mode::notFound: return;
    }
  }

  void answerFile(const StreamRequest& request) {
    const qint64 total = route_.body.size();
    // Matches "bytes=5-" and "bytes=5-9" only. A suffix range such as "bytes=-500" or a list of
    // ranges gets the whole body with 200.
    static const QRegularExpression pattern(QStringLiteral("^bytes=(\\d+)-(\\d*)$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(request.range));
    if (!match.hasMatch()) {
      headers(200, {"Content-Type: " + route_.contentType, "Accept-Ranges: bytes",
                    "Content-Length: " + QByteArray::number(total)});
      sendBody(route_.body);
      return;
    }
    const qint64 first = match.captured(1).toLongLong();
    qint64 last = match.captured(2).isEmpty() ? total - 1 : match.captured(2).toLongLong();
    // With 1000 bytes, "bytes=900-5000" is clamped to 900-999 and sends 100 bytes, while
    // "bytes=1000-" gets 416. For an empty body last becomes -1 and any range gets 416.
    last = std::min(last, total - 1);
    if (first >= total || first > last) {
      headers(416, {"Content-Range: bytes */" + QByteArray::number(total), "Content-Length: 0"});
      socket_->disconnectFromHost();
      return;
    }
    headers(206, {"Content-Type: " + route_.contentType, "Accept-Ranges: bytes",
                  "Content-Range: bytes " + QByteArray::number(first) + "-" +
                      QByteArray::number(last) + "/" + QByteArray::number(total),
                  "Content-Length: " + QByteArray::number(last - first + 1)});
    sendBody(route_.body.mid(first, last - first + 1));
  }

  // Writes `body` up to the route's hold or close limit, paced when the route says so.
  void sendBody(const QByteArray& body) {
    // The limits count bytes of this reply, not offsets in the file. A Content-Length already sent
    // still names the full size, so a client can tell that a cut body is incomplete.
    qint64 size = body.size();
    if (route_.holdAfter) size = std::min(size, *route_.holdAfter);
    if (route_.closeAfter) size = std::min(size, *route_.closeAfter);
    pending_ = body.left(size);
    // A stall needs bytes left to withhold: holdAfter 1000 on a 5000-byte body stalls, but on a
    // 1000-byte body the reply ends normally.
    holding_ = route_.holdAfter && size < body.size();
    if (route_.bytesPerSecond <= 0) {
      socket_->write(pending_);
      endBody();
      return;
    }
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] {
      // Ten ticks a second, so 1000 bytes per second sends 101 per tick. The extra byte keeps
      // rates below 10 moving.
      const qint64 take = std::min<qint64>(pending_.size(), route_.bytesPerSecond / 10 + 1);
      socket_->write(pending_.left(take));
      pending_.remove(0, take);
      if (pending_.isEmpty()) {
        timer_->stop();
        endBody();
      }
    });
    timer_->start(kLiveInterval);
  }

  void endBody() {
    if (holding_) return;  // silent and open: a stall
    // Qt sends what is still buffered before it closes the socket.
    socket_->disconnectFromHost();
  }

  void startLive() {
    headers(200, {"Content-Type: " + route_.contentType, "Transfer-Encoding: chunked"});
    // writeLive() needs a non-empty body: it takes a remainder by the body's size.
    if (route_.body.isEmpty()) {
      socket_->disconnectFromHost();
      return;
    }
    // Without a set rate, 5,000,000 bytes over 10 seconds give 500,000 per second. The floor of
    // 0.1 avoids a division by zero seconds.
    rate_ = route_.bytesPerSecond > 0
                ? route_.bytesPerSecond
                : static_cast<qint64>(route_.body.size() / std::max(route_.seconds, 0.1));
    writeLive(rate_);  // a second's worth at once, as a live edge would
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { writeLive(rate_ / 10 + 1); });
    timer_->start(kLiveInterval);
  }

  void writeLive(qint64 count) {
    if (finished_) return;
    QByteArray piece;
    // Copies up to the end of the body and wraps. With 10 bytes, loop_ at 8 and count 5, it takes
    // 2, returns to 0, takes 3 and leaves loop_ at 3.
    while (piece.size() < count) {
      const qint64 take = std::min<qint64>(count - piece.size(), route_.body.size() - loop_);
      piece += route_.body.mid(loop_, take);
      loop_ = (loop_ + take) % route_.body.size();
    }
    const std::optional<qint64> limit = route_.closeAfter ? route_.closeAfter : route_.holdAfter;
    // With a limit of 1500 and 1000 sent, a 600-byte piece is cut to 500. If the first burst
    // reaches a hold limit, no timer exists yet; its first tick then finds nothing left to send
    // and stops it.
    if (limit && sent_ + piece.size() >= *limit) {
      piece.truncate(std::max<qint64>(0, *limit - sent_));
      if (timer_) timer_->stop();
    }
    // A chunk of size zero would mark the end of a chunked body, so an empty piece must not be
    // written.
    if (!piece.isEmpty()) {
      socket_->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
      sent_ += piece.size();
    }
    if (route_.closeAfter && sent_ >= *route_.closeAfter) socket_->disconnectFromHost();
  }

  QTcpSocket* socket_;
  std::shared_ptr<StreamServerState> state_;
  QByteArray buffer_;
  bool answered_ = false;
  bool finished_ = false;
  StreamRoute route_;
  QTimer* timer_ = nullptr;
  qint64 rate_ = 0;
  qint64 loop_ = 0;
  qint64 sent_ = 0;
  QByteArray pending_;
  bool holding_ = false;
};

}  // namespace

class StreamListener : public QTcpServer {
 public:
  explicit StreamListener(std::shared_ptr<StreamServerState> state) : state_(std::move(state)) {}

 protected:
  // Runs on the server thread, so the socket and its connection belong to that thread from the
  // start.
  void incomingConnection(qintptr descriptor) override {
    auto* socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      return;
    }
    new StreamConnection(socket, state_, this);  // ends with the listener at the latest
  }

 private:
  std::shared_ptr<StreamServerState> state_;
};

}  // namespace detail

StreamRoute StreamRoute::ofFile(const QString& path, Mode mode) {
  StreamRoute route;
  route.mode = mode;
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) route.body = file.readAll();
  // The suffix match is case-sensitive; other names keep the default type.
  if (path.endsWith(u".mp4")) route.contentType = "video/mp4";
  if (path.endsWith(u".mkv")) route.contentType = "video/x-matroska";
  if (path.endsWith(u".m4a")) route.contentType = "audio/mp4";
  return route;
}

StreamRoute StreamRoute::redirectTo(const QByteArray& location, int status) {
  StreamRoute route;
  route.mode = Mode::redirect;
  route.location = location;
  route.status = status;
  return route;
}

StreamServer::StreamServer()
    : state_(std::make_shared<detail::StreamServerState>()), thread_(std::make_unique<QThread>()) {
  thread_->setObjectName(QStringLiteral("stream-server"));
  thread_->start();
}

// The listener and its child connections must be deleted on their own thread while its event loop
// still runs. Quitting first would leave the blocking call waiting forever, as would destroying
// the server from its own thread.
StreamServer::~StreamServer() {
  if (listener_) {
    QMetaObject::invokeMethod(
        listener_,
        [listener = listener_] {
          listener->close();
          delete listener;
        },
        Qt::BlockingQueuedConnection);
  }
  thread_->quit();
  thread_->wait();
}

bool StreamServer::start(quint16 port) {
  bool listening = false;
  listener_ = new detail::StreamListener(state_);
  listener_->moveToThread(thread_.get());
  // Blocking makes the captures by reference valid and sets the port before start() returns. With
  // port 0 the system picks a free one, which serverPort() reports.
  QMetaObject::invokeMethod(
      listener_,
      [&] {
        listening = listener_->listen(QHostAddress::LocalHost, port);
        port_ = listener_->serverPort();
      },
      Qt::BlockingQueuedConnection);
  return listening;
}

QUrl StreamServer::url(const QString& path) const {
  // The path goes in last, so a "%20" in it is not taken for a place marker. It needs its leading
  // slash.
  return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path));
}

void StreamServer::setRoute(const QString& path, StreamRoute route) {
  std::lock_guard lock(state_->mutex);
  state_->routes[path] = std::move(route);
}

void StreamServer::setPrefixRoute(const QString& prefix, StreamRoute route) {
  std::lock_guard lock(state_->mutex);
  // Prefixes are tried in the order added, so a narrower one must be added before a wider one.
  state_->prefixes.emplace_back(prefix, std::move(route));
}

// Returns a snapshot in the order recorded, including requests answered with 404.
QList<StreamRequest> StreamServer::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

QList<StreamRequest> StreamServer::requestsTo(const QString& path) const {
  std::lock_guard lock(state_->mutex);
  QList<StreamRequest> matching;
  for (const StreamRequest& request : state_->requests) {
    if (request.path == path) matching.append(request);
  }
  return matching;
}

int StreamServer::openConnections() const {
  std::lock_guard lock(state_->mutex);
  return state_->open;
}

}  // namespace velmora::fake
