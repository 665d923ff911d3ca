/*
 * Adapts the analytics facade to the callbacks the playback controller calls, so that the
 * controller uses none of the facade's own types. The lambdas hold the facade by reference and
 * forward at the moment of the call. A playback the facade admits comes back wrapped in an object
 * that passes each report straight on.
 */
#include "app/player_core/facade_analytics_hooks.h"

#include <utility>

#include "core/analytics/playback_analytics.h"
#include "core/analytics/velmora_analytics.h"

namespace velmora {

namespace {

class FacadeMeasurement final : public PlaybackMeasurement {
 public:
  explicit FacadeMeasurement(std::shared_ptr<PlaybackAnalytics> measurement)
      : measurement_(std::move(measurement)) {}
  void firstFrame(double now, std::optional<std::int64_t> engineMS) override {
    measurement_->firstFrame(now, engineMS);
  }
  void sample(double now, double position, double duration, bool playing,
              bool buffering) override {
    measurement_->sample(now, position, duration, playing, buffering);
  }
  void end(double now, std::string_view reason, bool complete) override {
    measurement_->end(now, reason, complete);
  }

 private:
  std::shared_ptr<PlaybackAnalytics> measurement_;
};

}  // namespace

PlaybackAnalyticsHooks facadeAnalyticsHooks(VelmoraAnalytics& facade) {
  PlaybackAnalyticsHooks hooks;
  hooks.admitPlayback = [&facade](const CatalogItem& item,
                                  const std::optional<PlaybackAnalyticsContext>& context)
      -> std::shared_ptr<PlaybackMeasurement> {
    std::shared_ptr<PlaybackAnalytics> measurement = facade.admitPlayback(item, context);
    // Null is handed on as null and not wrapped, because the controller tests this pointer before
    // it reports anything.
    if (!measurement) return nullptr;
    return std::make_shared<FacadeMeasurement>(std::move(measurement));
  };
  hooks.screen = [&facade](std::string_view name) { facade.screen(name); };
  hooks.event = [&facade](std::string_view name,
                          const std::map<std::string, std::string>& parameters) {
    // The policy takes its own parameter type, so the string pairs are converted one at a time.
    AnalyticsParameters converted;
    for (const auto& [key, value] : parameters) converted.emplace(key, value);
    facade.policy().event(name, converted);
  };
  return hooks;
}

}  // namespace velmora
