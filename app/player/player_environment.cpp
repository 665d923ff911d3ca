/*
 * Assembles what a playback controller runs on: each call makes new clocks, while the activity
 * object is shared across calls.
 */
#include "app/player/player_environment.h"

#include <QCoreApplication>

#include "app/player_core/facade_analytics_hooks.h"
#include "app/player_video/gui_application_activity.h"
#include "core/analytics/velmora_analytics.h"
#include "core/async/uptime_clock.h"
#include "core/async/wall_clock.h"

namespace velmora {

ApplicationActivity* applicationActivity() {
  // The application object deletes its child and the QPointer then reads null, so a later call
  // builds a new one instead of returning a dangling pointer.
  static QPointer<GuiApplicationActivity> activity;
  if (!activity) activity = new GuiApplicationActivity(QCoreApplication::instance());
  return activity.data();
}

PlaybackEnvironment applicationPlaybackEnvironment() {
  PlaybackEnvironment environment;
  environment.clock = std::make_shared<WallClock>();
  environment.uptime = std::make_shared<UptimeClock>();
  environment.activity = applicationActivity();
  environment.analytics = facadeAnalyticsHooks(VelmoraAnalytics::shared());
  return environment;
}

}  // namespace velmora
