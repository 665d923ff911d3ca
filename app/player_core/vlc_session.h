#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/player_core/playback_engine.h"

namespace velmora {

// One libvlc player for one playback controller. Every command only queues work on the engine
// queue (EngineQueue), shared by all sessions, so commands run in call order across sessions
// and the caller never blocks. A process-wide current session makes sure only one session has
// media open: a session's load first stops and closes the session that loaded before it.
//
// The player is created and released on the engine queue; queued work keeps the session's
// state alive, so destroying a session with work still queued is safe.
class VLCSession final : public PlaybackEngine {
 public:
  // The player is made on the engine queue, in the process's one libvlc instance, with the
  // player's options (VLCInstance::playerOptions()).
  VLCSession();
  ~VLCSession() override;
  VLCSession(const VLCSession&) = delete;
  VLCSession& operator=(const VLCSession&) = delete;

  void load(const std::string& url, bool live, bool preferTurkishAudio, bool paused,
            double resume) override;
  void snapshot(std::function<void(VLCPlaybackSnapshot)> completion) override;
  void togglePlayback(bool restart) override;
  void setPaused(bool paused) override;
  void seek(double seconds) override;
  void setVolume(double volume) override;
  void setMuted(bool muted) override;
  void setRate(double rate) override;
  void selectAudioTrack(std::int32_t id) override;
  void selectSubtitleTrack(std::int32_t id) override;
  void setAspectRatio(std::optional<std::string> ratio) override;
  void stop() override;
  void close() override;
  std::shared_ptr<VideoFrameSink> videoSink() const override;

  // The audio output's volume and mute as the engine reports them (tests); the completion
  // runs on the engine queue. -1 when there is no audio output.
  void readAudio(std::function<void(int volume, bool muted)> completion);

  // Engine track names and ids into the panel's tracks: the shorter list wins, a missing
  // title becomes "Parça N" (N = id + 1), a negative id is "Kapalı".
  static std::vector<PlayerTrack> makeTracks(const std::vector<std::string>& names,
                                             const std::vector<std::int32_t>& ids);

  // The resume step of a sample: the seek target once the media plays or is paused with a
  // known length (one second before the end at most), clearing `resume`; media that cannot
  // seek drops its resume point instead.
  static std::optional<double> takeResume(double& resume, bool seekable, EngineState state,
                                          double duration);

  // Whether the engine may open `url`: http and https only (never local files, devices or
  // screen capture, whatever the service sends).
  static bool isAllowedAddress(const std::string& url);

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace velmora
