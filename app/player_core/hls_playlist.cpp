/*
 * Rebuilds a playlist line by line with its addresses exchanged: blank lines come out empty, lines
 * starting with # have their quoted URI attributes replaced, and any other line is taken whole as
 * one address. Both kinds of address pass through the same resolve-and-check helper, and one
 * refusal there ends the whole rewrite with nothing.
 */
#include "app/player_core/hls_playlist.h"

#include <QList>

namespace velmora {

bool isHttpAddress(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  return scheme == u"http" || scheme == u"https";
}

namespace HLSPlaylist {

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

std::optional<QByteArray> relayedAddress(const QByteArray& text, const QUrl& base,
                                         const std::function<QByteArray(const QUrl&)>& relayed) {
  // With a base path of /a/list.m3u8, seg1.ts becomes /a/seg1.ts. The check has to follow the
  // resolving, since a relative address has no scheme or host of its own.
  const QUrl address = base.resolved(QUrl(QString::fromUtf8(text.trimmed()), QUrl::StrictMode));
  if (!isHttpAddress(address)) return std::nullopt;
  return relayed(address);
}

// A tag line with its URI="…" attributes replaced.
std::optional<QByteArray> rewriteTag(const QByteArray& line, const QUrl& base,
                                     const std::function<QByteArray(const QUrl&)>& relayed) {
  // Found as a plain substring, so an attribute whose name merely ends in URI is rewritten too.
  static const QByteArray kAttribute = "URI=\"";
  QByteArray result;
  qsizetype from = 0;
  for (;;) {
    const qsizetype start = line.indexOf(kAttribute, from);
    if (start < 0) break;
    const qsizetype valueStart = start + kAttribute.size();
    const qsizetype valueEnd = line.indexOf('"', valueStart);
    if (valueEnd < 0)
      return std::nullopt;  // an unterminated address is no address we can vouch for
    const std::optional<QByteArray> address =
        relayedAddress(line.mid(valueStart, valueEnd - valueStart), base, relayed);
    if (!address) return std::nullopt;
    result += line.mid(from, valueStart - from) + *address;
    // Stays on the closing quote, which the next copy then includes.
    from = valueEnd;
  }
  return result + line.mid(from);
}

}  // namespace

bool startsPlaylist(const QByteArray& head) {
  const QByteArray text = head.startsWith(kByteOrderMark) ? head.mid(3) : head;
  return text.startsWith("#EXTM3U");
}

std::optional<QByteArray> rewrite(const QByteArray& playlist, const QUrl& base,
                                  const std::function<QByteArray(const QUrl&)>& relayed) {
  QByteArray result;
  result.reserve(playlist.size() * 2);
  const QByteArray text =
      playlist.startsWith(kByteOrderMark) ? playlist.mid(3) : playlist;  // never an address
  const QList<QByteArray> lines = text.split('\n');
  for (qsizetype index = 0; index < lines.size(); ++index) {
    QByteArray line = lines[index];
    if (line.endsWith('\r')) line.chop(1);
    const QByteArray trimmed = line.trimmed();
    std::optional<QByteArray> written;
    if (trimmed.isEmpty()) {
      written = trimmed;
    } else if (trimmed.startsWith('#')) {
      written = rewriteTag(line, base, relayed);
    } else {
      written = relayedAddress(trimmed, base, relayed);
    }
    if (!written) return std::nullopt;
    result += *written;
    // A final newline makes split yield an empty last line, so this condition gives back exactly
    // one newline there.
    if (index + 1 < lines.size()) result += '\n';
  }
  return result;
}

}  // namespace HLSPlaylist

}  // namespace velmora
