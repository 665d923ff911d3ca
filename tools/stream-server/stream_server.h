#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QThread;

namespace velmora::fake {

namespace detail {
struct StreamServerState;
class StreamListener;
}  // namespace detail

/// How one path of the stream server answers.
struct StreamRoute {
  enum class Mode {
    file,      ///< the media with Range support (206), "Accept-Ranges: bytes"
    noRange,   ///< the media, always whole with 200 and no range support (not seekable)
    notFound,  ///< 404
    garbage,   ///< 200 "video/mp2t" with bytes that are no media at all
    live,      ///< the media looped endlessly, chunked, paced near its own bitrate
    redirect,  ///< `status` (a 3xx) with "Location: `location`", verbatim, and no body
  };

  Mode mode = Mode::file;
  QByteArray body;  ///< the media bytes (file, noRange, live)
  QByteArray contentType = "video/mp2t";
  /// After this many body bytes the connection goes silent and stays open (a stall).
  std::optional<qint64> holdAfter;
  /// After this many body bytes the server closes the connection.
  std::optional<qint64> closeAfter;
  /// Pacing in body bytes per second. Live: 0 means the media's size over `seconds`; other
  /// modes: 0 sends everything at once.
  qint64 bytesPerSecond = 0;
  double seconds = 10;  ///< the media's length, for the live pacing
  QByteArray location;  ///< redirect: the Location header's value, absolute or relative
  int status = 302;     ///< redirect: the status code

  /// A redirect to `location` (any scheme: the server does not judge it).
  static StreamRoute redirectTo(const QByteArray& location, int status = 302);

  /// The route of a media file read from disk (empty body when it cannot be read).
  static StreamRoute ofFile(const QString& path, Mode mode = Mode::file);
};

/// One request the stream server saw.
struct StreamRequest {
  QByteArray method;
  QString path;
  QByteArray range;  ///< the "Range" header, empty when absent
};

/// A small HTTP/1.1 server of media on 127.0.0.1, on a thread of its own, for the player's
/// tests and the demo service. Every public operation is safe from any thread. Each reply
/// closes its connection when done.
class StreamServer {
 public:
  StreamServer();
  ~StreamServer();
  StreamServer(const StreamServer&) = delete;
  StreamServer& operator=(const StreamServer&) = delete;

  bool start(quint16 port = 0);
  quint16 port() const { return port_; }
  /// "http://127.0.0.1:PORT" + path.
  QUrl url(const QString& path) const;

  /// Serves `path` (exact match) as `route`, replacing an earlier route of that path.
  void setRoute(const QString& path, StreamRoute route);
  /// Every path that starts with `prefix` and has no route of its own.
  void setPrefixRoute(const QString& prefix, StreamRoute route);

  QList<StreamRequest> requests() const;
  QList<StreamRequest> requestsTo(const QString& path) const;
  /// Connections currently open (a held stall counts until the client gives up).
  int openConnections() const;

 private:
  std::shared_ptr<detail::StreamServerState> state_;
  std::unique_ptr<QThread> thread_;
  detail::StreamListener* listener_ = nullptr;
  quint16 port_ = 0;
};

}  // namespace velmora::fake
