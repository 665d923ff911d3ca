#pragma once

#include "app/player_core/playback_controller.h"

namespace velmora {

// The controller's environment in the application: the wall and uptime clocks, the
// application's activity and the process's analytics facade.
PlaybackEnvironment applicationPlaybackEnvironment();

}  // namespace velmora
