/*
 * Loads three media files, mounts them on the stream server and gives the panel a function that
 * maps a stream's kind to one of their addresses.
 */
#include "tools/fake-service/demo_streams.h"

#include "tools/fake-service/panel_model.h"
#include "tools/stream-server/stream_server.h"

namespace velmora::fake {

bool mountDemoStreams(StreamServer& server, PanelModel& panel, const QString& mediaDirectory) {
  StreamRoute live =
      StreamRoute::ofFile(mediaDirectory + QStringLiteral("/live.ts"), StreamRoute::Mode::live);
  live.seconds = 60;
  StreamRoute film = StreamRoute::ofFile(mediaDirectory + u'/' + kDemoFilmClip);
  StreamRoute episode = StreamRoute::ofFile(mediaDirectory + QStringLiteral("/ten.mp4"));
  // Checked before anything is mounted, so a failure leaves both server and panel as they were.
  if (live.body.isEmpty() || film.body.isEmpty() || episode.body.isEmpty()) return false;
  server.setRoute(QStringLiteral("/live.ts"), live);
  // DrillSwitches replaces the route at this very path, so its kFilmPath must change along with
  // it.
  server.setRoute(QStringLiteral("/film.mp4"), film);
  server.setRoute(QStringLiteral("/episode.mp4"), episode);
  const QByteArray liveURL = server.url(QStringLiteral("/live.ts")).toEncoded();
  const QByteArray filmURL = server.url(QStringLiteral("/film.mp4")).toEncoded();
  const QByteArray episodeURL = server.url(QStringLiteral("/episode.mp4")).toEncoded();
  // The stream id is ignored: all films share one clip, and any kind but "live" and "movie" gets
  // the episode.
  panel.setStreamTarget([liveURL, filmURL, episodeURL](const QString& kind, const std::string&) {
    return kind == u"live" ? liveURL : kind == u"movie" ? filmURL : episodeURL;
  });
  return true;
}

}  // namespace velmora::fake
