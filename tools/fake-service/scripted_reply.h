#pragma once

#include <QByteArray>
#include <QList>

#include <chrono>
#include <optional>
#include <utility>

namespace velmora::fake {

/// One reply the fake servers send, as scripted by a test. Every field has a harmless default:
/// set only what the test is about.
struct ScriptedReply {
  /// What the server does once the last body byte is written.
  enum class Ending {
    keepAlive,  ///< the connection stays open for the next request
    close,      ///< the server closes the connection
    hold,       ///< the connection stays open and silent: the reply never completes
  };

  int status = 200;
  /// Sent in this order after the framing headers; repeated names are sent repeatedly.
  QList<std::pair<QByteArray, QByteArray>> headers;
  QByteArray body;
  /// "Content-Length" to declare instead of the real size (of the encoded body when `gzip`).
  /// Declaring more than is sent holds the connection open after the body unless `ending`
  /// is `close`; declaring less closes the connection after the whole body is written.
  std::optional<qint64> declaredLength;
  /// Send the body with "Transfer-Encoding: chunked" (length unknown to the client).
  bool chunked = false;
  /// Wait this long after the request arrived before sending anything.
  std::chrono::milliseconds delay{0};
  /// Write the body in pieces of this many bytes (0: all at once), pausing `trickleInterval`
  /// before each piece after the first.
  qsizetype trickleChunk = 0;
  std::chrono::milliseconds trickleInterval{0};
  /// gzip-encode the body and send "Content-Encoding: gzip".
  bool gzip = false;
  /// One "Set-Cookie" header each.
  QList<QByteArray> setCookies;
  /// A "Location" header when not empty (use a 3xx status for a redirect).
  QByteArray location;
  /// Close the connection right away without sending any reply.
  bool closeWithoutReply = false;
  Ending ending = Ending::keepAlive;

  /// Appends a header (for chaining: `ScriptedReply::json(b).withHeader("ETag", "x")`).
  ScriptedReply& withHeader(QByteArray name, QByteArray value) {
    headers.emplaceBack(std::move(name), std::move(value));
    return *this;
  }

  /// 200 (or `status`) with a JSON body and "Content-Type: application/json".
  static ScriptedReply json(QByteArray body, int status = 200);
  /// A status with an empty body.
  static ScriptedReply statusOnly(int status);
  /// A redirect to `location` with a small body.
  static ScriptedReply redirect(QByteArray location, int status = 302);
  /// `size` bytes of filler (a repeating ASCII pattern).
  static ScriptedReply ofSize(qint64 size, int status = 200);
};

/// The canonical reason phrase of a status code ("Status" for unknown codes).
QByteArray reasonPhrase(int status);

/// gzip (RFC 1952) encoding of `data`.
QByteArray gzipEncode(const QByteArray& data);

}  // namespace velmora::fake
