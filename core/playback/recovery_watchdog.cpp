#include "core/playback/recovery_watchdog.h"

#include <cmath>

namespace velmora {

namespace {
// Smaller moves are a crawl (a decoder stepping in place), not progress.
constexpr double kProgressStep = 0.2;
}  // namespace

RecoveryWatchdog::RecoveryWatchdog(Date now, double position, double startupTimeout,
                                   double stallTimeout)
    : started_(now),
      lastProgress_(now),
      lastPosition_(position),
      startupTimeout_(startupTimeout),
      stallTimeout_(stallTimeout) {}

void RecoveryWatchdog::firstFrame(Date now) {
  if (hasFrame_) return;
  hasFrame_ = true;
  lastProgress_ = now;
}

bool RecoveryWatchdog::stalled(Date now, double position, bool wantsPlay, bool ready, bool playing,
                               bool ended, bool interacting) {
  if (!wantsPlay || ended || interacting) {
    // Resting: nothing is expected to move, so the waits begin again afterwards.
    lastProgress_ = now;
    lastPosition_ = position;
    if (!hasFrame_) started_ = now;
    return false;
  }
  if (!hasFrame_) return now - started_ >= startupTimeout_;
  const bool progress =
      (ready && !playing) ||
      (std::isfinite(position) && std::fabs(position - lastPosition_) >= kProgressStep);
  if (progress) lastProgress_ = now;
  lastPosition_ = position;
  return now - lastProgress_ >= stallTimeout_;
}

}  // namespace velmora
