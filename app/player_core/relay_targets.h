#pragma once

#include <QByteArray>
#include <QHash>
#include <QUrl>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace velmora {

// The upstream addresses one relayed stream may fetch, each under a number of its own: the
// stream's address is 0, the addresses of its playlists follow. The engine only ever sees
// "http://127.0.0.1:<port>/<token>/<number><extension>", never an upstream address (they
// carry the panel's credentials). Safe from any thread.
class RelayTargets {
 public:
  RelayTargets(QByteArray token, quint16 port, const QUrl& stream);

  const QByteArray& token() const { return token_; }

  // The relay's address of `upstream`, the same one each time it is asked for again (a live
  // playlist names the same segments at every refresh).
  QByteArray addressOf(const QUrl& upstream);
  std::optional<QUrl> target(std::uint64_t number) const;

  // A redirect or playlist named an address that is not http(s): the stream is refused.
  void refuse() { refused_ = true; }
  bool refused() const { return refused_; }

 private:
  // A live playlist adds segments forever: the oldest numbers are forgotten beyond this.
  static constexpr std::size_t kMaxTargets = 20000;

  const QByteArray token_;
  const quint16 port_;
  mutable std::mutex mutex_;
  std::map<std::uint64_t, QUrl> targets_;
  QHash<QUrl, std::uint64_t> numbers_;
  std::uint64_t next_ = 0;
  std::atomic<bool> refused_ = false;
};

}  // namespace velmora
