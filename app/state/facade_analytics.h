#pragma once

#include "app/state/store_analytics.h"

namespace velmora {

// The store's analytics on the process-wide facade (VelmoraAnalytics::shared()), read afresh
// at every call so that an instance installed later is the one reported to. Every event goes
// through the facade's policy, under its allow-list and consent epoch.
class FacadeAnalytics final : public StoreAnalytics {
 public:
  int epoch() const override;
  void event(std::string_view name, const StoreEventParameters& parameters,
             std::optional<int> epoch) override;
  void contentEvent(std::string_view name, const CatalogItem& item,
                    std::optional<int> epoch) override;
  void screen(std::string_view name) override;
  std::optional<PlaybackAnalyticsContext> beginPlayback(const CatalogItem& item) override;
  void finishPlayback(const CatalogItem& item, const PlaybackAnalyticsContext& context,
                      std::string_view reason, bool failed) override;
  void setMetricBridge(PlaybackMetricBridge bridge) override;
};

}  // namespace velmora
