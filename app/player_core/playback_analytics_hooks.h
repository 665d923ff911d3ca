#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/catalog_item.h"
#include "core/model/playback_analytics_context.h"

namespace velmora {

// The measurement of one playback attempt (start-up, buffering, watched time, milestones, the
// end), fed by the controller. Times are milliseconds of system uptime.
class PlaybackMeasurement {
 public:
  virtual ~PlaybackMeasurement() = default;
  virtual void firstFrame(double now, std::optional<std::int64_t> engineMS) = 0;
  virtual void sample(double now, double position, double duration, bool playing,
                      bool buffering) = 0;
  virtual void end(double now, std::string_view reason, bool complete) = 0;
};

// What the controller asks of the analytics facade. Every member may be empty (no analytics);
// the application connects them to the facade.
struct PlaybackAnalyticsHooks {
  // A measurement for the playback, or null when its context admits none.
  std::function<std::shared_ptr<PlaybackMeasurement>(
      const CatalogItem& item, const std::optional<PlaybackAnalyticsContext>& context)>
      admitPlayback;
  std::function<void(std::string_view screen)> screen;
  // An event through the analytics policy, with no epoch.
  std::function<void(std::string_view name, const std::map<std::string, std::string>& params)>
      event;
};

}  // namespace velmora
