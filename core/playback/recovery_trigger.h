#pragma once

namespace velmora {

// Why a playback asks to be restarted.
enum class RecoveryTrigger {
  decoderError,    // the engine reported an error
  ended,           // the engine reported the end of the stream
  startupTimeout,  // no first frame in time
  stall,           // no progress after the first frame
};

}  // namespace velmora
