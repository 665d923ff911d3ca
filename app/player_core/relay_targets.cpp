#include "app/player_core/relay_targets.h"

#include <QRegularExpression>

#include <utility>

namespace velmora {

namespace {

// ".ts", ".m3u8", ".mp4": the engine's demuxers use the extension as a hint. Only a short
// alphanumeric one is kept; it never carries anything of the address besides.
QByteArray extensionOf(const QUrl& url) {
  static const QRegularExpression pattern(QStringLiteral("\\.([A-Za-z0-9]{1,5})$"));
  const QRegularExpressionMatch match = pattern.match(url.path());
  return match.hasMatch() ? "." + match.captured(1).toLatin1() : QByteArray();
}

}  // namespace

RelayTargets::RelayTargets(QByteArray token, quint16 port, const QUrl& stream)
    : token_(std::move(token)), port_(port) {
  addressOf(stream);
}

QByteArray RelayTargets::addressOf(const QUrl& upstream) {
  std::uint64_t number = 0;
  {
    std::lock_guard lock(mutex_);
    if (auto found = numbers_.constFind(upstream); found != numbers_.cend()) {
      number = *found;
    } else {
      number = next_++;
      targets_.emplace(number, upstream);
      numbers_.insert(upstream, number);
      if (targets_.size() > kMaxTargets) {
        // Never the stream's own address (0): the engine reopens it to seek or reconnect.
        auto oldest = std::next(targets_.begin());
        numbers_.remove(oldest->second);
        targets_.erase(oldest);
      }
    }
  }
  return "http://127.0.0.1:" + QByteArray::number(port_) + "/" + token_ + "/" +
         QByteArray::number(number) + extensionOf(upstream);
}

std::optional<QUrl> RelayTargets::target(std::uint64_t number) const {
  std::lock_guard lock(mutex_);
  if (auto found = targets_.find(number); found != targets_.end()) return found->second;
  return std::nullopt;
}

}  // namespace velmora
