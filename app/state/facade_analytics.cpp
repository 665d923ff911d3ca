/*
 * Passes the store's analytics calls on to the shared facade, converting parameters and epochs to
 * its types. No state is kept here. Events go to the facade's policy, while screens, playback
 * contexts and the metric bridge go to the facade itself.
 */
#include "app/state/facade_analytics.h"

#include <utility>

#include "core/analytics/velmora_analytics.h"

namespace velmora {

namespace {

AnalyticsParameters converted(const StoreEventParameters& parameters) {
  AnalyticsParameters out;
  for (const auto& parameter : parameters) {
    // No structured binding here: clang 14 cannot capture one.
    const std::string& name = parameter.first;
    // The visitor builds the facade's value from whichever type the parameter holds. If a name
    // occurs twice, the later value replaces the earlier one.
    std::visit([&out, &name](const auto& v) { out.insert_or_assign(name, AnalyticsValue(v)); },
               parameter.second);
  }
  return out;
}

std::optional<std::int64_t> widened(std::optional<int> epoch) {
  // An absent epoch stays absent and does not become 0, which would be an epoch of its own.
  if (!epoch) return std::nullopt;
  return *epoch;
}

}  // namespace

int FacadeAnalytics::epoch() const {
  return static_cast<int>(VelmoraAnalytics::shared().policy().epoch());
}

void FacadeAnalytics::event(std::string_view name, const StoreEventParameters& parameters,
                            std::optional<int> epoch) {
  VelmoraAnalytics::shared().policy().event(name, converted(parameters), widened(epoch));
}

void FacadeAnalytics::contentEvent(std::string_view name, const CatalogItem& item,
                                   std::optional<int> epoch) {
  VelmoraAnalytics::shared().policy().event(name, VelmoraAnalytics::contentParameters(item),
                                            widened(epoch));
}

void FacadeAnalytics::screen(std::string_view name) {
  VelmoraAnalytics::shared().screen(name);
}

std::optional<PlaybackAnalyticsContext> FacadeAnalytics::beginPlayback(const CatalogItem& item) {
  return VelmoraAnalytics::shared().beginContext(item);
}

void FacadeAnalytics::finishPlayback(const CatalogItem& item,
                                     const PlaybackAnalyticsContext& context,
                                     std::string_view reason, bool failed) {
  // Either branch closes the context with the same reason; `failed` only selects how the end is
  // reported.
  if (failed) {
    VelmoraAnalytics::shared().failContext(item, context, reason);
  } else {
    VelmoraAnalytics::shared().endContext(item, context, reason);
  }
}

void FacadeAnalytics::setMetricBridge(PlaybackMetricBridge bridge) {
  // The bridge goes to the instance that is shared at the time of this call.
  VelmoraAnalytics::shared().setReportMetric(std::move(bridge));
}

}  // namespace velmora
