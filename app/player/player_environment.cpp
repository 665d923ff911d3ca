#include "app/player/player_environment.h"

#include <QCoreApplication>

#include "app/player_core/facade_analytics_hooks.h"
#include "app/player_video/gui_application_activity.h"
#include "core/analytics/velmora_analytics.h"
#include "core/async/uptime_clock.h"
#include "core/async/wall_clock.h"

namespace velmora {

PlaybackEnvironment applicationPlaybackEnvironment() {
  // One activity object for the process, owned by the application object.
  static QPointer<GuiApplicationActivity> activity;
  if (!activity) activity = new GuiApplicationActivity(QCoreApplication::instance());
  PlaybackEnvironment environment;
  environment.clock = std::make_shared<WallClock>();
  environment.uptime = std::make_shared<UptimeClock>();
  environment.activity = activity.data();
  environment.analytics = facadeAnalyticsHooks(VelmoraAnalytics::shared());
  return environment;
}

}  // namespace velmora
