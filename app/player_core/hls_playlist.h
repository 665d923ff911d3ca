#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace velmora {

// HLS playlists as the stream relay passes them on: every address in them (segments, variant
// playlists, keys, maps, renditions) is replaced by one of the relay's own, so the engine never
// opens an address by itself.
namespace HLSPlaylist {

// Whether `head` (the first bytes of a body) starts a playlist: "#EXTM3U", after an optional
// byte-order mark.
bool startsPlaylist(const QByteArray& head);

// The playlist with each address resolved against `base` (where the playlist was finally
// fetched from) and replaced by `relayed(address)`. Nothing when an address is not http(s):
// such a playlist is refused whole, as the redirect to it would be.
std::optional<QByteArray> rewrite(const QByteArray& playlist, const QUrl& base,
                                  const std::function<QByteArray(const QUrl&)>& relayed);

}  // namespace HLSPlaylist

// http and https only, with a host: the one rule for every address the player reads.
bool isHttpAddress(const QUrl& url);

}  // namespace velmora
