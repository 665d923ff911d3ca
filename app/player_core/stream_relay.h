#pragma once

#include <QByteArray>
#include <QUrl>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

class QThread;
class QNetworkAccessManager;

namespace velmora {

class RelayTargets;
class RelayListener;

// What the engine opens instead of a stream's address. While the handle lives the relay
// answers for the stream; destroying it forgets the stream and drops its connections.
class RelayedStream {
 public:
  explicit RelayedStream(std::shared_ptr<RelayTargets> targets);
  ~RelayedStream();
  RelayedStream(const RelayedStream&) = delete;
  RelayedStream& operator=(const RelayedStream&) = delete;

  // "http://127.0.0.1:<port>/<token>/0<extension>".
  std::string localAddress() const;
  // A redirect or a playlist of the stream named something other than http(s).
  bool refused() const;

 private:
  std::shared_ptr<RelayTargets> targets_;
};

// The player's loopback relay: the engine reads every stream through it, so it only ever gets
// bytes our own client fetched over http(s). The relay fetches upstream with its own network
// manager (no cookies, no cache, redirects by hand: at most 5, http(s) only), passes ranges
// through for seeking, streams bodies as they arrive, rewrites the addresses of HLS
// playlists to its own, and never answers with a redirect. It runs on a thread of its own;
// each stream is reached under a random token, so no other local program can use it.
class StreamRelay {
 public:
  // The process's relay, started on first use and stopped when the application object goes.
  static StreamRelay& shared();

  // Null when `upstream` is not http(s) or the relay could not listen.
  std::unique_ptr<RelayedStream> open(const QUrl& upstream);

  // The connections' look-up, on the relay's thread.
  std::shared_ptr<RelayTargets> find(const QByteArray& token) const;
  QNetworkAccessManager* network() const { return network_; }

 private:
  friend class RelayedStream;
  StreamRelay();
  void forget(const QByteArray& token);
  void shutDown();

  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<RelayTargets>> streams_;
  QThread* thread_ = nullptr;
  RelayListener* listener_ = nullptr;
  QNetworkAccessManager* network_ = nullptr;
  quint16 port_ = 0;
};

}  // namespace velmora
