#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>

class QNetworkReply;
class QTcpSocket;

namespace velmora {

class RelayTargets;
class StreamRelay;

// One request of the engine to the relay, on the relay's thread: it fetches the target
// upstream, following http(s) redirects itself, and streams the answer back as it arrives
// (a playlist is read whole and rewritten first). It deletes itself when either side is done.
class RelayConnection : public QObject {
  Q_OBJECT

 public:
  RelayConnection(QTcpSocket* socket, StreamRelay& relay, QObject* parent);

  // Drops the connection when it serves the stream of `token` (the stream was closed).
  void dropIfServing(const QByteArray& token);

 private:
  void readRequest();
  void fetch(const QUrl& url);
  void upstreamHeaders();
  void pump();
  void upstreamFinished();
  bool decideBody();
  void sendHead(int status, const QByteArray& reason, const QList<QByteArray>& fields);
  void answerError(int status, const QByteArray& reason);
  void finishPlaylist();
  void finish();

  QTcpSocket* socket_;
  StreamRelay& relay_;
  std::shared_ptr<RelayTargets> targets_;
  QPointer<QNetworkReply> reply_;
  QByteArray request_;
  QByteArray range_;
  QByteArray userAgent_;
  QUrl current_;
  int redirects_ = 0;
  int status_ = 0;
  bool answered_ = false;   // the engine's request was read
  bool headSent_ = false;   // the answer's head went out
  bool playlist_ = false;   // the body is read whole and rewritten
  bool streaming_ = false;  // the body goes out as it arrives
  bool finished_ = false;
  QByteArray body_;  // the peeked start of a body, or a whole playlist
};

}  // namespace velmora
