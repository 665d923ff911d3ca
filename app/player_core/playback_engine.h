#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/player_core/vlc_playback_snapshot.h"

namespace velmora {

class VideoFrameSink;

// The media engine as the playback controller drives it. Every command returns at once; the
// engine runs them in call order elsewhere. `VLCSession` is the real one; tests use a fake.
class PlaybackEngine {
 public:
  virtual ~PlaybackEngine() = default;

  virtual void load(const std::string& url, bool live, bool preferTurkishAudio, bool paused,
                    double resume) = 0;
  // `completion` may run on any thread.
  virtual void snapshot(std::function<void(VLCPlaybackSnapshot)> completion) = 0;
  virtual void togglePlayback(bool restart) = 0;
  virtual void setPaused(bool paused) = 0;
  virtual void seek(double seconds) = 0;
  virtual void setVolume(double volume) = 0;
  virtual void setMuted(bool muted) = 0;
  virtual void setRate(double rate) = 0;
  virtual void selectAudioTrack(std::int32_t id) = 0;
  virtual void selectSubtitleTrack(std::int32_t id) = 0;
  // Nothing restores the engine's default.
  virtual void setAspectRatio(std::optional<std::string> ratio) = 0;
  virtual void stop() = 0;
  virtual void close() = 0;

  // Where decoded pictures arrive (null for an engine without video).
  virtual std::shared_ptr<VideoFrameSink> videoSink() const = 0;
};

}  // namespace velmora
