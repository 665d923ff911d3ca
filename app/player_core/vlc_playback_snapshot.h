#pragma once

#include <cstdint>
#include <vector>

#include "app/player_core/player_track.h"

namespace velmora {

// Engine states in the numbering the controller relies on (not libvlc's own).
enum class EngineState : int {
  stopped = 0,
  opening = 1,
  buffering = 2,
  ended = 3,
  error = 4,
  playing = 5,
  paused = 6,
  elementaryStreamAdded = 7,
};

// One sample of the engine. The default value is the answer of a closed session.
struct VLCPlaybackSnapshot {
  EngineState state = EngineState::stopped;
  double seconds = 0;   // never negative
  double duration = 0;  // 0 when the engine knows no length (live channels)
  bool seekable = false;
  bool hasVideo = false;
  bool hasFrame = false;  // a video frame decoded, or an audio block when there is no video
  bool resumePending = false;
  std::vector<PlayerTrack> audio;
  std::vector<PlayerTrack> subtitles;
  std::int32_t audioID = -1;
  std::int32_t subtitleID = -1;
};

}  // namespace velmora
