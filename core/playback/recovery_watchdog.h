#pragma once

#include "core/model/date.h"

namespace velmora {

// Turns the engine's samples into a start-up timeout (no first frame in time) or a stall (no
// progress after it). It never reads the clock: every call passes the time in.
class RecoveryWatchdog {
 public:
  static constexpr double defaultStartupTimeout = 30;
  static constexpr double defaultStallTimeout = 12;

  RecoveryWatchdog(Date now, double position, double startupTimeout = defaultStartupTimeout,
                   double stallTimeout = defaultStallTimeout);

  // The first call marks the frame and counts as progress; later calls do nothing.
  void firstFrame(Date now);
  // Seeks, play/pause and slider drags count as progress.
  void interaction(Date now) { lastProgress_ = now; }

  // Whether the playback counts as stalled (or as never started). `ready`: the engine is
  // playing or paused; `playing`: the published playing flag.
  bool stalled(Date now, double position, bool wantsPlay, bool ready, bool playing, bool ended,
               bool interacting);

  Date started() const { return started_; }
  Date lastProgress() const { return lastProgress_; }
  double lastPosition() const { return lastPosition_; }
  bool hasFrame() const { return hasFrame_; }

 private:
  Date started_;
  Date lastProgress_;
  double lastPosition_;
  bool hasFrame_ = false;
  double startupTimeout_;
  double stallTimeout_;
};

}  // namespace velmora
