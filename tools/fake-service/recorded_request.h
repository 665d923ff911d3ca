#pragma once

#include "tools/fake-service/php_query.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace velmora::fake {

/// One request as a fake server received it, and what became of its reply.
struct RecordedRequest {
  /// Position in the server's record, counting from 0 since the server started (clearing the
  /// record does not reset it).
  qint64 sequence = 0;
  /// Accepted connection the request came on, counting from 1 per server.
  qint64 connectionId = 0;
  QByteArray method;
  /// The request target exactly as sent ("/player_api.php?username=a").
  QByteArray target;
  /// Path as sent, still percent-encoded, and decoded (percent-decoding only, "+" kept).
  QByteArray rawPath;
  QString path;
  /// Text after "?" as sent (empty when none).
  QByteArray rawQuery;
  PhpQuery query;
  QByteArray httpVersion;
  /// Headers in the order received, names as sent.
  QList<std::pair<QByteArray, QByteArray>> headers;
  QByteArray body;

  /// Status of the reply chosen for the request (0 while none was sent).
  int replyStatus = 0;
  /// Body bytes handed to the socket so far.
  qint64 bodyBytesSent = 0;
  /// The last byte of the reply was written out.
  bool replyCompleted = false;
  /// The client closed the connection after sending the request and before the reply was
  /// complete (a cancelled or refused transfer).
  bool clientAborted = false;
  /// Nothing more happens to this reply: it completed, the client aborted it, or the server
  /// closed the connection.
  bool finished = false;

  /// First value of a header, names compared case-insensitively.
  std::optional<QByteArray> header(QByteArrayView name) const;
  bool hasHeader(QByteArrayView name) const { return header(name).has_value(); }
  /// Every value of a header, in order.
  QList<QByteArray> headerValues(QByteArrayView name) const;
  /// Decoded query value (PHP rules), or nullopt.
  std::optional<QString> queryValue(const QString& name) const { return query.value(name); }
};

}  // namespace velmora::fake
