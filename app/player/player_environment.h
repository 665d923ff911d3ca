#pragma once

#include "app/player_core/playback_controller.h"

namespace velmora {

// The controller's environment in the application: the wall and uptime clocks, the
// application's activity and the process's analytics facade.
PlaybackEnvironment applicationPlaybackEnvironment();

// The process's one activity object (built on first use, owned by the application object):
// the player and the repository's device pairing both follow it.
ApplicationActivity* applicationActivity();

}  // namespace velmora
