/*
 * Serves HTTP/1.1 on accepted sockets with scripted replies and records what was asked and how
 * each reply ended. Listener wraps each accepted socket in a Connection, which buffers input,
 * parses one request, has ServerState choose a reply and record the request, then sends head and
 * body, possibly after a delay or in timed pieces. The connection finishes a reply only once its
 * bytes have left the socket's buffers, then closes or parses the next buffered request.
 * Connections run on their socket's events, while ServerState is shared with other threads and
 * guarded by its mutex.
 */
#include "tools/fake-service/fake_http_connection.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>

namespace velmora::fake::detail {
namespace {

// A head or body of exactly the limit is still accepted; beyond it parseRequests() answers 431 for
// the head and 413 for the body.
constexpr qsizetype maximumHeadBytes = 64 * 1024;
constexpr qint64 maximumRequestBody = 64 * 1024 * 1024;

// 304 is left out on purpose: sendHead() drops its body too, but still writes a Content-Length for
// it.
bool hasNoBody(int status) {
  return (status >= 100 && status < 200) || status == 204;
}

}  // namespace

// ---- ServerState ----------------------------------------------------------------------------

ScriptedReply ServerState::notFound() {
  ScriptedReply reply;
  reply.status = 404;
  reply.headers.emplaceBack("Content-Type", "text/plain");
  reply.body = "not found";
  return reply;
}

// Numbering under the lock keeps the records in ascending order, which update() relies on to stop
// its backward search early.
qint64 ServerState::record(RecordedRequest request) {
  std::lock_guard lock(mutex);
  request.sequence = nextSequence++;
  records.append(std::move(request));
  return records.last().sequence;
}

// A matching queued reply is used up by this call. A responder is copied out instead, so that it
// runs after the lock is released and may itself read the server's records.
ScriptedReply ServerState::choose(const RecordedRequest& request) {
  Responder responder;
  {
    std::lock_guard lock(mutex);
    for (auto it = queued.begin(); it != queued.end(); ++it) {
      if (it->match.matches(request)) {
        // Moved out first, because erasing destroys the element the iterator points to.
        ScriptedReply reply = std::move(it->reply);
        queued.erase(it);
        return reply;
      }
    }
    for (auto it = fixed.rbegin(); it != fixed.rend(); ++it) {
      if (it->match.matches(request)) {
        responder = it->responder;
        break;
      }
    }
    if (!responder) return defaultReply;
  }
  return responder(request);
}

qint64 ServerState::connectionOpened() {
  std::lock_guard lock(mutex);
  ++open;
  ++total;
  peak = std::max(peak, open);
  return nextConnectionId++;
}

void ServerState::connectionClosed(bool handshakeFailed) {
  std::lock_guard lock(mutex);
  --open;
  if (handshakeFailed) ++failedHandshakes;
}

// ---- Connection -----------------------------------------------------------------------------

Connection::Connection(QObject* parent, QTcpSocket* socket, std::shared_ptr<ServerState> state,
                       qint64 id, bool tls)
    : QObject(parent), socket_(socket), state_(std::move(state)), id_(id), tls_(tls) {
  socket_->setParent(this);
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);  // coarse timers may fire 5% early: delays are bounds
  connect(socket_, &QTcpSocket::readyRead, this, &Connection::onReadyRead);
  connect(socket_, &QTcpSocket::bytesWritten, this, &Connection::checkFlushed);
  // Over TLS the plain buffer can be empty while encrypted bytes still wait, so the flush check
  // has to run on both signals.
  if (auto* ssl = qobject_cast<QSslSocket*>(socket_)) {
    connect(ssl, &QSslSocket::encryptedBytesWritten, this, &Connection::checkFlushed);
  }
  connect(socket_, &QTcpSocket::disconnected, this, &Connection::onDisconnected);
}

// The flag comes before abort(), which emits disconnected during the call: onDisconnected() must
// already see it, or it would record an aborted reply.
void Connection::drop() {
  dropped_ = true;
  timer_.stop();
  socket_->abort();
}

qint64 Connection::pendingWrite() const {
  qint64 pending = socket_->bytesToWrite();
  if (auto* ssl = qobject_cast<QSslSocket*>(socket_)) pending += ssl->encryptedBytesToWrite();
  return pending;
}

// Input arriving during a reply is only buffered; finishReply() parses it later, so replies keep
// the order of their requests.
void Connection::onReadyRead() {
  input_.append(socket_->readAll());
  if (!replying_) parseRequests();
}

// The refused request is never recorded, and closing stops any further parsing of the buffered
// input.
void Connection::refuse(int status) {
  const QByteArray text = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) +
                          "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  socket_->write(text);
  closeByServer();
}

// Nothing is taken from input_ until head and body are both complete, so each call starts again at
// the first byte of the same request.
void Connection::parseRequests() {
  if (closedByServer_ || replying_) return;
  const qsizetype headEnd = input_.indexOf("\r\n\r\n");
  if (headEnd < 0) {
    if (input_.size() > maximumHeadBytes) refuse(431);
    return;
  }
  // Reached when an oversized head arrives together with its terminator, which the size check
  // above does not cover.
  if (headEnd > maximumHeadBytes) return refuse(431);

  const QList<QByteArray> lines = input_.first(headEnd).split('\n');
  const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
  if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/")) return refuse(400);

  RecordedRequest request;
  request.connectionId = id_;
  request.method = requestLine[0];
  request.target = requestLine[1];
  request.httpVersion = requestLine[2];
  for (qsizetype i = 1; i < lines.size(); ++i) {
    // Splitting at the line feed leaves a carriage return on each line but the last, which headEnd
    // already cut off.
    const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
    const qsizetype colon = line.indexOf(':');
    // A colon at index 0 would mean an empty header name, refused like a line with no colon.
    if (colon <= 0) return refuse(400);
    request.headers.append({line.first(colon), line.sliced(colon + 1).trimmed()});
  }
  // Only Content-Length framing is understood here; the end of a chunked body could not be found.
  if (request.hasHeader("Transfer-Encoding")) return refuse(501);

  qint64 bodyLength = 0;
  if (const auto length = request.header("Content-Length")) {
    bool ok = false;
    bodyLength = length->toLongLong(&ok);
    if (!ok || bodyLength < 0) return refuse(400);
    if (bodyLength > maximumRequestBody) return refuse(413);
  }
  // With headEnd 40 and a Content-Length of 10, the body starts at byte 44 and 54 bytes are
  // needed; any beyond them belong to the next request.
  if (input_.size() < headEnd + 4 + bodyLength) return;  // wait for the rest of the body
  request.body = input_.sliced(headEnd + 4, bodyLength);
  input_.remove(0, headEnd + 4 + bodyLength);

  QByteArray pathAndQuery = request.target;
  if (!pathAndQuery.startsWith('/')) {
    // absolute form ("http://host/path"): keep what follows the authority
    const qsizetype scheme = pathAndQuery.indexOf("://");
    if (scheme >= 0) {
      const qsizetype slash = pathAndQuery.indexOf('/', scheme + 3);
      pathAndQuery = slash < 0 ? QByteArray("/") : pathAndQuery.sliced(slash);
    }
  }
  if (const qsizetype hash = pathAndQuery.indexOf('#'); hash >= 0) pathAndQuery.truncate(hash);
  // The query is split off before decoding, so an encoded question mark stays in the path.
  // "/a%20b?x=1" gives rawPath "/a%20b", path "/a b" and rawQuery "x=1".
  const qsizetype question = pathAndQuery.indexOf('?');
  request.rawPath = question < 0 ? pathAndQuery : pathAndQuery.first(question);
  request.rawQuery = question < 0 ? QByteArray() : pathAndQuery.sliced(question + 1);
  request.path = QUrl::fromPercentEncoding(request.rawPath);
  request.query = PhpQuery::decode(request.rawQuery);

  const QByteArray connectionHeader = request.header("Connection").value_or(QByteArray());
  // HTTP/1.1 connections persist unless told to close; HTTP/1.0 ones close unless keep-alive is
  // asked for.
  closeRequested_ = connectionHeader.compare("close", Qt::CaseInsensitive) == 0 ||
                    (request.httpVersion == "HTTP/1.0" &&
                     connectionHeader.compare("keep-alive", Qt::CaseInsensitive) != 0);
  headRequest_ = request.method == "HEAD";

  replying_ = true;
  // Choosing comes first because recording moves the request away, so a responder does not find
  // the current request among the records. The sequence must be known before the reply starts, as
  // each later update looks the record up by it.
  ScriptedReply reply = state_->choose(request);
  sequence_ = state_->record(std::move(request));
  startReply(std::move(reply));
}

void Connection::startReply(ScriptedReply reply) {
  reply_ = std::move(reply);
  // One timer serves both the delay and the trickle; without dropping the old slot, a timeout
  // would also run the previous step.
  timer_.disconnect();
  if (reply_.delay.count() > 0) {
    connect(&timer_, &QTimer::timeout, this, &Connection::sendHead);
    timer_.start(reply_.delay);
  } else {
    sendHead();
  }
}

void Connection::sendHead() {
  timer_.disconnect();
  if (reply_.closeWithoutReply) {
    // Marked finished here because onDisconnected() skips the record once replying_ is false.
    state_->update(sequence_, [](RecordedRequest& r) { r.finished = true; });
    replying_ = false;
    closeByServer();
    return;
  }

  const bool bodyless = headRequest_ || hasNoBody(reply_.status) || reply_.status == 304;
  // Compressed before measuring, so the default Content-Length counts the encoded bytes.
  body_ = reply_.gzip ? gzipEncode(reply_.body) : reply_.body;
  if (bodyless) body_.clear();
  bodyOffset_ = 0;
  allQueued_ = false;

  ending_ = reply_.ending;
  const qint64 declared = reply_.declaredLength.value_or(body_.size());
  truncated_ = !reply_.chunked && !bodyless && declared > body_.size();
  if (ending_ == ScriptedReply::Ending::keepAlive && !reply_.chunked && !bodyless) {
    // A wrong declared length breaks the framing of any later reply on this connection.
    if (declared > body_.size()) ending_ = ScriptedReply::Ending::hold;
    // Declaring 40 bytes for a body of 60 leaves 20 that would be read as the start of the next
    // reply.
    if (declared < body_.size()) ending_ = ScriptedReply::Ending::close;
  }
  // A held reply stays held even if the client asked to close.
  if (ending_ == ScriptedReply::Ending::keepAlive && closeRequested_) {
    ending_ = ScriptedReply::Ending::close;
  }

  QByteArray head =
      "HTTP/1.1 " + QByteArray::number(reply_.status) + ' ' + reasonPhrase(reply_.status) + "\r\n";
  if (reply_.chunked && !bodyless) {
    head += "Transfer-Encoding: chunked\r\n";
  } else if (!hasNoBody(reply_.status)) {
    head += "Content-Length: " + QByteArray::number(declared) + "\r\n";
  }
  if (reply_.gzip) head += "Content-Encoding: gzip\r\n";
  if (!reply_.location.isEmpty()) head += "Location: " + reply_.location + "\r\n";
  for (const QByteArray& cookie : reply_.setCookies) head += "Set-Cookie: " + cookie + "\r\n";
  for (const auto& [name, value] : reply_.headers) head += name + ": " + value + "\r\n";
  if (ending_ == ScriptedReply::Ending::close) head += "Connection: close\r\n";
  head += "\r\n";

  const int status = reply_.status;
  state_->update(sequence_, [status](RecordedRequest& r) { r.replyStatus = status; });
  socket_->write(head);
  sendNextPiece();
}

// An empty piece must not be written: in chunked framing a zero-size chunk ends the body. Chunk
// sizes are hexadecimal, so 26 bytes are announced as "1a". The record counts body bytes without
// this framing, as they are queued.
void Connection::writeBody(const QByteArray& piece) {
  if (piece.isEmpty()) return;
  if (reply_.chunked) {
    socket_->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
  } else {
    socket_->write(piece);
  }
  const qint64 size = piece.size();
  state_->update(sequence_, [size](RecordedRequest& r) { r.bodyBytesSent += size; });
}

// With a 10-byte body and a trickleChunk of 4, three calls write 4, 4 and 2 bytes, the first right
// after the head. Without a trickleChunk one call writes everything.
void Connection::sendNextPiece() {
  timer_.disconnect();
  const qsizetype remaining = body_.size() - bodyOffset_;
  const qsizetype size =
      reply_.trickleChunk > 0 ? std::min(reply_.trickleChunk, remaining) : remaining;
  writeBody(body_.sliced(bodyOffset_, size));
  bodyOffset_ += size;
  if (bodyOffset_ < body_.size()) {
    connect(&timer_, &QTimer::timeout, this, &Connection::sendNextPiece);
    timer_.start(reply_.trickleInterval);
    return;
  }
  // A held chunked reply goes without its last chunk, so the client keeps waiting for more.
  if (reply_.chunked && ending_ != ScriptedReply::Ending::hold && !headRequest_ &&
      !hasNoBody(reply_.status) && reply_.status != 304) {
    socket_->write("0\r\n\r\n");
  }
  allQueued_ = true;
  checkFlushed();
}

// Between trickled pieces the buffers may well run empty; allQueued_ keeps that from ending the
// reply early. Empty buffers mean the bytes went to the operating system, not that the client has
// read them.
void Connection::checkFlushed() {
  if (!replying_ || !allQueued_ || pendingWrite() > 0) return;
  if (ending_ == ScriptedReply::Ending::hold) return;  // only the client can end it now
  finishReply();
}

void Connection::finishReply() {
  const bool completed = !truncated_;
  state_->update(sequence_, [completed](RecordedRequest& r) {
    r.replyCompleted = completed;
    r.finished = true;
  });
  // Must be cleared before parseRequests(), which returns at once while a reply is in progress.
  replying_ = false;
  allQueued_ = false;
  // A kept-alive connection would otherwise hold its last reply's body (megabytes for a
  // catalogue) until the next request.
  body_.clear();
  reply_.body.clear();
  if (ending_ == ScriptedReply::Ending::close) {
    closeByServer();
  } else {
    parseRequests();  // a pipelined request may already be waiting
  }
}

// Unlike the abort() in drop(), disconnectFromHost() lets bytes still waiting be written before
// the socket closes.
void Connection::closeByServer() {
  closedByServer_ = true;
  timer_.stop();
  socket_->disconnectFromHost();
}

// A reply still in progress ends here, including a held one, which is recorded as aborted when the
// client leaves.
void Connection::onDisconnected() {
  timer_.stop();
  if (replying_ && !dropped_) {
    const bool aborted = !closedByServer_;
    state_->update(sequence_, [aborted](RecordedRequest& r) {
      r.clientAborted = aborted;
      r.finished = true;
    });
  }
  replying_ = false;
  const auto* ssl = qobject_cast<QSslSocket*>(socket_);
  // A TLS socket that is not encrypted at this point counts as a failed handshake, unless the
  // server dropped it itself.
  state_->connectionClosed(ssl != nullptr && !ssl->isEncrypted() && !dropped_);
  deleteLater();
}

// ---- Listener -------------------------------------------------------------------------------

Listener::Listener(std::shared_ptr<ServerState> state, std::optional<QSslConfiguration> tls)
    : state_(std::move(state)), tls_(std::move(tls)) {}

void Listener::incomingConnection(qintptr descriptor) {
  QTcpSocket* socket = tls_ ? new QSslSocket : new QTcpSocket;
  if (!socket->setSocketDescriptor(descriptor)) {
    delete socket;
    return;
  }
  // Counted only once the socket has accepted the descriptor, so each opening is matched by the
  // Connection's closing.
  const qint64 id = state_->connectionOpened();
  new Connection(this, socket, state_, id, tls_.has_value());
  if (tls_) {
    auto* ssl = static_cast<QSslSocket*>(socket);
    // The configuration has to be set before the handshake starts.
    ssl->setSslConfiguration(*tls_);
    connect(ssl, &QSslSocket::encrypted, this, [state = state_] {
      std::lock_guard lock(state->mutex);
      ++state->completedHandshakes;
    });
    ssl->startServerEncryption();
  }
}

// Closing first keeps new connections from arriving during the loop. Dropped connections delete
// themselves later through the event loop, so the pointers in the list stay valid. Must run on the
// listener's thread.
void Listener::shutdown() {
  close();
  for (Connection* connection : findChildren<Connection*>(Qt::FindDirectChildrenOnly)) {
    connection->drop();
  }
}

}  // namespace velmora::fake::detail
