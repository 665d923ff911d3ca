/*
 * Answers one HTTP request from a local socket by fetching the real address behind it and relaying
 * the reply. The request head gives a token and a number, which resolve to a target; redirects are
 * then followed by hand until a final status is known. The first bytes of the body decide its
 * path: media is streamed through under back-pressure, while a playlist is collected whole and its
 * addresses are rewritten to lead back through the relay. Every path ends by closing the socket,
 * whose disconnection makes the object delete itself.
 */
#include "app/player_core/relay_connection.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>

#include <optional>

#include "app/player_core/hls_playlist.h"
#include "app/player_core/player_log.h"
#include "app/player_core/relay_targets.h"
#include "app/player_core/stream_relay.h"

namespace velmora {

namespace {

// Five redirects are followed; the sixth is answered with 502.
constexpr int kMaxRedirects = 5;
constexpr qsizetype kMaxRequestHead = 16 * 1024;
// Bytes the relay holds for a slow reader: past this it stops reading upstream, so the
// upstream connection's own window holds the rest (no body is ever buffered whole).
constexpr qint64 kUpstreamBuffer = 256 * 1024;
// Checked before each piece of at most 64 KiB, so the streaming loop can overshoot it by just
// under one piece.
constexpr qint64 kSocketHighWater = 512 * 1024;
// Enough to tell a playlist from media.
constexpr qsizetype kPeek = 16;
// A playlist has to be held whole to be rewritten, so unlike media it needs a limit on its size.
constexpr qsizetype kMaxPlaylist = 4 * 1024 * 1024;

// Other 3xx codes, such as 304, are not redirects here and are passed on to the reader.
bool isRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QByteArray headerValue(const QList<QByteArray>& lines, const QByteArray& name) {
  for (qsizetype index = 1; index < lines.size(); ++index) {
    const QByteArray line = lines[index].trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon > 0 && line.left(colon).trimmed().toLower() == name) {
      return line.mid(colon + 1).trimmed();
    }
  }
  return {};
}

// Header values are passed on only when they are plain text on one line.
bool isPlainValue(const QByteArray& value) {
  // A line break would end the header early and turn the rest of the value into another header
  // line. An empty value passes, so callers test for that separately.
  for (const char c : value) {
    if (c == '\r' || c == '\n' || c == '\0') return false;
  }
  return true;
}

}  // namespace

RelayConnection::RelayConnection(QTcpSocket* socket, StreamRelay& relay, QObject* parent)
    : QObject(parent), socket_(socket), relay_(relay) {
  // The socket becomes a child, so it is destroyed together with this object.
  socket_->setParent(this);
  connect(socket_, &QTcpSocket::readyRead, this, [this] { readRequest(); });
  // Each write that drains the socket pumps again; this is what resumes a stream paused at the
  // high-water mark.
  connect(socket_, &QTcpSocket::bytesWritten, this, [this] { pump(); });
  connect(socket_, &QTcpSocket::disconnected, this, [this] { finish(); });
  connect(socket_, &QTcpSocket::errorOccurred, this, [this] { finish(); });
}

// targets_ is empty until a request has been resolved, so a connection still reading its head is
// left alone. The abort may already run finish() through the disconnected signal; the second call
// then does nothing.
void RelayConnection::dropIfServing(const QByteArray& token) {
  if (targets_ && targets_->token() == token) {
    socket_->abort();
    finish();
  }
}

void RelayConnection::readRequest() {
  // One request per connection: whatever arrives after the first head is read and thrown away.
  if (answered_) {
    socket_->readAll();
    return;
  }
  request_ += socket_->readAll();
  const qsizetype end = request_.indexOf("\r\n\r\n");
  // The head may arrive in pieces, so it is gathered until its blank line. Past 16 KiB without
  // one, the answer is 431.
  if (end < 0) {
    if (request_.size() > kMaxRequestHead) answerError(431, "Request Header Fields Too Large");
    return;
  }
  answered_ = true;
  const QList<QByteArray> lines = request_.left(end).split('\n');
  const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
  if (requestLine.value(0) != "GET") {
    answerError(405, "Method Not Allowed");
    return;
  }
  // "/<token>/<number>[.<extension>]"
  const QList<QByteArray> parts = requestLine.value(1).split('/');
  // "/abc/7.ts" splits into an empty part, "abc" and "7.ts", and the number is read from the "7"
  // before the dot. An extra slash makes four parts and gives 404.
  if (parts.size() != 3 || !parts[0].isEmpty()) {
    answerError(404, "Not Found");
    return;
  }
  targets_ = relay_.find(parts[1]);
  bool isNumber = false;
  const std::uint64_t number =
      parts[2]
          .left(parts[2].indexOf('.') < 0 ? parts[2].size() : parts[2].indexOf('.'))
          .toULongLong(&isNumber);
  const std::optional<QUrl> target = targets_ && isNumber ? targets_->target(number) : std::nullopt;
  if (!target) {
    answerError(404, "Not Found");
    return;
  }
  range_ = headerValue(lines, "range");
  userAgent_ = headerValue(lines, "user-agent");
  fetch(*target);
}

void RelayConnection::fetch(const QUrl& url) {
  // Updated on each hop, so relative redirects and relative playlist entries resolve against the
  // address that really answered.
  current_ = url;
  QNetworkRequest request(url);
  // Redirects are handled in upstreamHeaders(), where each new address is checked before it is
  // fetched.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  // Our own value: byte ranges must count the bytes as sent, so nothing is decompressed.
  request.setRawHeader("Accept-Encoding", "identity");
  if (!range_.isEmpty() && isPlainValue(range_)) request.setRawHeader("Range", range_);
  if (!userAgent_.isEmpty() && isPlainValue(userAgent_)) {
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent_);
  }
  reply_ = relay_.network()->get(request);
  reply_->setReadBufferSize(kUpstreamBuffer);
  connect(reply_, &QNetworkReply::metaDataChanged, this, [this] { upstreamHeaders(); });
  connect(reply_, &QNetworkReply::readyRead, this, [this] { pump(); });
  connect(reply_, &QNetworkReply::finished, this, [this] { upstreamFinished(); });
}

void RelayConnection::upstreamHeaders() {
  // status_ stays 0 until a final, non-redirect answer. pump() waits for that, so the body of a
  // redirect never reaches the reader.
  if (!reply_ || status_ != 0) return;
  const QVariant code = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!code.isValid()) return;
  const int status = code.toInt();
  if (isRedirect(status)) {
    const QUrl next =
        current_.resolved(QUrl(QString::fromUtf8(reply_->rawHeader("Location")), QUrl::StrictMode));
    QNetworkReply* old = reply_;
    // Disconnected first because abort() emits finished, which would land in upstreamFinished()
    // with status_ still 0 and answer 502.
    old->disconnect(this);
    old->abort();
    old->deleteLater();
    if (!isHttpAddress(next)) {
      qCInfo(playerLog, "the relay refused a redirect away from http(s)");
      targets_->refuse();
      answerError(502, "Bad Gateway");
      return;
    }
    if (++redirects_ > kMaxRedirects) {
      qCInfo(playerLog, "the relay gave up after %d redirects", kMaxRedirects);
      answerError(502, "Bad Gateway");
      return;
    }
    fetch(next);
    return;
  }
  status_ = status;
}

// Picks between passing the body on and rewriting it as a playlist, once enough of it came.
bool RelayConnection::decideBody() {
  if (playlist_ || streaming_) return true;
  const bool done = reply_->isFinished();
  // A body shorter than 16 bytes can only be judged once the reply has finished; until then its
  // bytes wait in body_.
  if (reply_->bytesAvailable() + body_.size() < kPeek && !done) {
    body_ += reply_->readAll();
    return false;
  }
  body_ += reply_->read(kPeek);
  // Only a successful answer is treated as a playlist; an error page passes through with its own
  // status.
  playlist_ = status_ >= 200 && status_ < 300 && HLSPlaylist::startsPlaylist(body_);
  streaming_ = !playlist_;
  if (streaming_) {
    QList<QByteArray> fields;
    // Only these headers are copied. Transfer-Encoding is left out because Qt has already removed
    // the chunking; without a length, the closing socket marks the end of the body.
    for (const QByteArray& name : {QByteArray("Content-Type"), QByteArray("Content-Length"),
                                   QByteArray("Content-Range"), QByteArray("Accept-Ranges")}) {
      const QByteArray value = reply_->rawHeader(name);
      if (!value.isEmpty() && isPlainValue(value)) fields.append(name + ": " + value);
    }
    sendHead(status_, reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray(),
             fields);
    // The peeked bytes were already taken from the reply, so they must go out before pump() writes
    // the rest.
    socket_->write(body_);
    body_.clear();
  }
  return true;
}

void RelayConnection::pump() {
  if (finished_ || !reply_ || status_ == 0) return;
  if (!decideBody()) return;
  if (playlist_) {
    body_ += reply_->readAll();
    if (body_.size() > kMaxPlaylist) answerError(502, "Bad Gateway");
    return;
  }
  while (socket_->bytesToWrite() < kSocketHighWater && reply_->bytesAvailable() > 0) {
    socket_->write(reply_->read(64 * 1024));
  }
  // Closes only when the upstream is done and its buffer is empty. Qt sends what is still queued
  // on the socket before it disconnects.
  if (reply_->isFinished() && reply_->bytesAvailable() == 0) socket_->disconnectFromHost();
}

void RelayConnection::upstreamFinished() {
  if (finished_ || !reply_) return;
  if (status_ == 0) {
    // No answer at all (refused, reset, timed out): the engine sees a failed request.
    answerError(502, "Bad Gateway");
    return;
  }
  pump();
  // Rewriting waits for the end of the reply, since an address could be cut in two at any earlier
  // point.
  if (playlist_) finishPlaylist();
}

void RelayConnection::finishPlaylist() {
  const std::optional<QByteArray> rewritten = HLSPlaylist::rewrite(
      body_, current_, [this](const QUrl& address) { return targets_->addressOf(address); });
  // No head has been sent yet for a playlist, so a refused one can still be answered with a clean
  // 502.
  if (!rewritten) {
    qCInfo(playerLog, "the relay refused a playlist naming an address other than http(s)");
    targets_->refuse();
    answerError(502, "Bad Gateway");
    return;
  }
  // The length is that of the rewritten text, because replaced addresses change the size the
  // upstream announced.
  sendHead(200, "OK",
           {"Content-Type: application/vnd.apple.mpegurl",
            "Content-Length: " + QByteArray::number(rewritten->size())});
  socket_->write(*rewritten);
  socket_->disconnectFromHost();
}

void RelayConnection::sendHead(int status, const QByteArray& reason,
                               const QList<QByteArray>& fields) {
  // At most one head goes out per connection, whichever path gets here first.
  if (headSent_) return;
  headSent_ = true;
  QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " " +
                    (reason.isEmpty() || !isPlainValue(reason) ? QByteArray("Status") : reason) +
                    "\r\n";
  for (const QByteArray& field : fields) head += field + "\r\n";
  head += "Connection: close\r\n\r\n";
  socket_->write(head);
}

void RelayConnection::answerError(int status, const QByteArray& reason) {
  if (reply_) {
    // Disconnecting before the abort keeps its finished signal from calling back into this object.
    reply_->disconnect(this);
    reply_->abort();
    reply_->deleteLater();
  }
  // Once a head is out the status can't be changed, so the connection is just closed.
  if (!headSent_) sendHead(status, reason, {"Content-Length: 0"});
  socket_->disconnectFromHost();
}

void RelayConnection::finish() {
  // Socket errors, disconnection and dropIfServing() can all lead here for the same connection;
  // only the first call acts.
  if (finished_) return;
  finished_ = true;
  if (reply_) {
    reply_->disconnect(this);
    reply_->abort();
    reply_->deleteLater();
  }
  // Deferred because this usually runs inside a signal of the socket, which is a child of this
  // object.
  deleteLater();
}

}  // namespace velmora
