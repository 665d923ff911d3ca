#pragma once

// Internals of FakeHttpServer: the shared state guarded by one lock, the listening socket and
// one object per accepted connection. Listener and connections live on the server thread.

#include "tools/fake-service/fake_http_server.h"

#include <QByteArray>
#include <QObject>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTimer>

#include <deque>
#include <mutex>
#include <vector>

class QTcpSocket;

namespace velmora::fake::detail {

struct ServerState {
  mutable std::mutex mutex;

  struct FixedRoute {
    RouteMatch match;
    Responder responder;
  };
  struct QueuedReply {
    RouteMatch match;
    ScriptedReply reply;
  };
  std::vector<FixedRoute> fixed;
  std::deque<QueuedReply> queued;
  ScriptedReply defaultReply = notFound();

  QList<RecordedRequest> records;
  qint64 nextSequence = 0;

  int open = 0;
  int peak = 0;
  qint64 total = 0;
  int failedHandshakes = 0;
  int completedHandshakes = 0;
  qint64 nextConnectionId = 1;

  static ScriptedReply notFound();

  /// Stores the request and returns its sequence number.
  qint64 record(RecordedRequest request);
  ScriptedReply choose(const RecordedRequest& request);
  /// Runs `update` on the record with `sequence`, if still kept.
  template <typename F>
  void update(qint64 sequence, F&& update) {
    std::lock_guard lock(mutex);
    for (qsizetype i = records.size() - 1; i >= 0; --i) {
      if (records[i].sequence == sequence) {
        update(records[i]);
        return;
      }
      if (records[i].sequence < sequence) return;
    }
  }
  qint64 connectionOpened();
  void connectionClosed(bool handshakeFailed);
};

class Connection : public QObject {
  Q_OBJECT

 public:
  Connection(QObject* parent, QTcpSocket* socket, std::shared_ptr<ServerState> state, qint64 id,
             bool tls);
  /// Drops the connection without recording anything.
  void drop();

 private:
  void onReadyRead();
  void parseRequests();
  void startReply(ScriptedReply reply);
  void sendHead();
  void sendNextPiece();
  void writeBody(const QByteArray& piece);
  void checkFlushed();
  void finishReply();
  void closeByServer();
  void onDisconnected();
  void refuse(int status);
  qint64 pendingWrite() const;

  QTcpSocket* socket_;
  std::shared_ptr<ServerState> state_;
  qint64 id_;
  bool tls_;
  QByteArray input_;
  QTimer timer_;

  bool replying_ = false;  // a request was read and its reply is not finished
  bool closedByServer_ = false;
  bool dropped_ = false;
  bool headRequest_ = false;
  bool closeRequested_ = false;  // the request asked for "Connection: close"
  qint64 sequence_ = -1;
  ScriptedReply reply_;
  QByteArray body_;  // encoded body still to send
  qsizetype bodyOffset_ = 0;
  bool allQueued_ = false;
  bool truncated_ = false;  // fewer body bytes than declared: the reply can never complete
  ScriptedReply::Ending ending_ = ScriptedReply::Ending::keepAlive;
};

class Listener : public QTcpServer {
  Q_OBJECT

 public:
  Listener(std::shared_ptr<ServerState> state, std::optional<QSslConfiguration> tls);
  /// Closes the listening socket and drops every connection.
  void shutdown();

 protected:
  void incomingConnection(qintptr descriptor) override;

 private:
  std::shared_ptr<ServerState> state_;
  std::optional<QSslConfiguration> tls_;
};

}  // namespace velmora::fake::detail
