#pragma once

#include "app/player_core/playback_analytics_hooks.h"

namespace velmora {

class VelmoraAnalytics;

// The controller's analytics hooks on the process's analytics facade: its measurement for the
// request's context, its screen report and events through its policy (no epoch). `facade`
// must outlive every controller given the hooks.
PlaybackAnalyticsHooks facadeAnalyticsHooks(VelmoraAnalytics& facade);

}  // namespace velmora
