/*
 * Runs a loopback listener on a thread of its own and maps random tokens to the addresses each
 * stream may fetch. Opening a stream adds an entry and returns a handle; destroying the handle
 * erases the entry and queues the dropping of its connections on the relay's thread. One mutex
 * guards the table and the listener pointer. At shutdown the listener is deleted on its own thread
 * before that thread is stopped.
 */
#include "app/player_core/stream_relay.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <array>
#include <utility>

#include "app/player_core/hls_playlist.h"
#include "app/player_core/player_log.h"
#include "app/player_core/relay_connection.h"
#include "app/player_core/relay_targets.h"
#include "core/transport/refusing_cookie_jar.h"

namespace velmora {

namespace {

// 128 random bits, in hex.
QByteArray newToken() {
  // Four 32-bit words are 16 bytes, so the token is 32 hex digits, which need no escaping in an
  // address.
  std::array<quint32, 4> words{};
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  return QByteArray(reinterpret_cast<const char*>(words.data()), sizeof(words)).toHex();
}

StreamRelay* relayInstance = nullptr;

}  // namespace

class RelayListener : public QTcpServer {
 public:
  explicit RelayListener(StreamRelay& relay) : relay_(relay) {}

  void dropConnections(const QByteArray& token) {
    for (RelayConnection* connection : findChildren<RelayConnection*>()) {
      connection->dropIfServing(token);
    }
  }

 protected:
  void incomingConnection(qintptr descriptor) override {
    auto* socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      return;
    }
    // As a child of the listener the connection is found by dropConnections().
    new RelayConnection(socket, relay_, this);  // ends with the listener at the latest
  }

 private:
  StreamRelay& relay_;
};

RelayedStream::RelayedStream(std::shared_ptr<RelayTargets> targets)
    : targets_(std::move(targets)) {}

RelayedStream::~RelayedStream() {
  StreamRelay::shared().forget(targets_->token());
}

std::string RelayedStream::localAddress() const {
  // Number 0 is given out in the constructor of RelayTargets and never evicted, so the optional
  // holds a value.
  return targets_->addressOf(*targets_->target(0)).toStdString();
}

bool RelayedStream::refused() const {
  return targets_->refused();
}

StreamRelay& StreamRelay::shared() {
  static StreamRelay* relay = [] {
    relayInstance = new StreamRelay;  // stopped with the application object, never destroyed
    qAddPostRoutine([] { relayInstance->shutDown(); });
    return relayInstance;
  }();
  return *relay;
}

StreamRelay::StreamRelay() : thread_(new QThread) {
  thread_->setObjectName(QStringLiteral("velmora.relay"));
  thread_->start();
  auto* listener = new RelayListener(*this);
  // Must come before the blocking call below, which would deadlock if the listener still lived on
  // the calling thread.
  listener->moveToThread(thread_);
  // The network manager is made on the relay's thread, where all its replies live.
  QMetaObject::invokeMethod(
      listener,
      [&] {
        network_ = new QNetworkAccessManager(listener);
        network_->setCookieJar(new RefusingCookieJar(network_));
        network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        // Port 0 lets the system choose; on failure `port_` stays 0 and open() returns null.
        if (listener->listen(QHostAddress::LocalHost, 0)) port_ = listener->serverPort();
      },
      Qt::BlockingQueuedConnection);
  listener_ = listener;
  if (port_ == 0) qCWarning(playerLog, "the stream relay could not listen on the loopback");
}

std::unique_ptr<RelayedStream> StreamRelay::open(const QUrl& upstream) {
  if (!isHttpAddress(upstream)) return nullptr;
  std::lock_guard lock(mutex_);
  if (port_ == 0 || !listener_) return nullptr;
  auto targets = std::make_shared<RelayTargets>(newToken(), port_, upstream);
  streams_.emplace(targets->token().toStdString(), targets);
  return std::make_unique<RelayedStream>(std::move(targets));
}

std::shared_ptr<RelayTargets> StreamRelay::find(const QByteArray& token) const {
  std::lock_guard lock(mutex_);
  const auto found = streams_.find(token.toStdString());
  return found == streams_.end() ? nullptr : found->second;
}

void StreamRelay::forget(const QByteArray& token) {
  std::lock_guard lock(mutex_);
  streams_.erase(token.toStdString());
  if (listener_) {
    // Posted under the lock, so shutDown() cannot delete the listener between the check and the
    // post.
    QMetaObject::invokeMethod(
        listener_, [listener = listener_, token] { listener->dropConnections(token); },
        Qt::QueuedConnection);
  }
}

void StreamRelay::shutDown() {
  RelayListener* listener = nullptr;
  {
    std::lock_guard lock(mutex_);
    // The lock ends before the blocking call: the relay's thread may be waiting for it in find(),
    // and would then never reach the deletion.
    listener = std::exchange(listener_, nullptr);
    network_ = nullptr;
  }
  if (listener) {
    QMetaObject::invokeMethod(
        listener, [listener] { delete listener; }, Qt::BlockingQueuedConnection);
  }
  thread_->quit();
  thread_->wait();
}

}  // namespace velmora
