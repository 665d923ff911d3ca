#pragma once

#include <QString>

namespace velmora::fake {

class PanelModel;
class StreamServer;

/// Points the panel's known stream paths at media that play: live channels at an endless live
/// stream, films at a one-minute clip and episodes at a 10 s one (short enough to play to
/// the next-episode countdown), both with range support, served by `server` from the
/// build's generated media in `mediaDirectory`. False when the media are missing (the paths
/// then keep their placeholder bytes).
bool mountDemoStreams(StreamServer& server, PanelModel& panel, const QString& mediaDirectory);

/// The films' clip in the media folder (the failure drills serve it too).
inline const QString kDemoFilmClip = QStringLiteral("minute.mp4");

}  // namespace velmora::fake
