#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/model/catalog_item.h"
#include "core/model/media_kind.h"
#include "core/model/playback_analytics_context.h"

namespace velmora {

// One event parameter: a text or a whole number.
using StoreEventValue = std::variant<std::string, std::int64_t>;
using StoreEventParameters = std::vector<std::pair<std::string, StoreEventValue>>;

// Start-up, engine and stall times (ms) of one playback, handed to the repository's metric.
using PlaybackMetricBridge =
    std::function<void(MediaKind kind, std::optional<std::int64_t> startup,
                       std::optional<std::int64_t> engine, std::optional<std::int64_t> stall)>;

// What the store asks of the analytics facade. The store only says what happened; the facade
// applies the allow-list, the consent epoch and the content rules (content type, hashed id,
// sanitised title) before anything is recorded. The application passes the facade; tests pass
// a recorder.
class StoreAnalytics {
 public:
  virtual ~StoreAnalytics() = default;

  // The consent epoch in force. An action captures it when it begins and emits under it, so
  // an event is dropped when consent changed meanwhile.
  virtual int epoch() const = 0;

  // An event; without an epoch it is emitted under the current consent.
  virtual void event(std::string_view name, const StoreEventParameters& parameters,
                     std::optional<int> epoch) = 0;

  // An event about one catalogue entry: the facade adds the entry's content parameters.
  virtual void contentEvent(std::string_view name, const CatalogItem& item,
                            std::optional<int> epoch) = 0;

  // A screen view by name; the facade drops a repeat of the last name.
  virtual void screen(std::string_view name) = 0;

  // Begins the measurement of a playback the user just chose ("playback_request" when
  // analytics is enabled); nothing when analytics is off.
  virtual std::optional<PlaybackAnalyticsContext> beginPlayback(const CatalogItem& item) = 0;

  // Ends a measurement that never reached the player: replaced, closed, or failed with the
  // reason ("access", "network").
  virtual void finishPlayback(const CatalogItem& item, const PlaybackAnalyticsContext& context,
                              std::string_view reason, bool failed) = 0;

  // Where the player's start-up and buffering timings go; the store installs a bridge to the
  // repository (replacing any earlier one).
  virtual void setMetricBridge(PlaybackMetricBridge bridge) = 0;
};

// The content id of analytics: the first 12 bytes of the SHA-256 digest of the UTF-8 text, as
// 24 lower-case hexadecimal digits.
std::string hashedContentID(std::string_view text);

// A facade made of two functions, for use until the real facade is wired in: the epoch, and a
// sink that receives every event by name (content and parameters are not passed on). Screens,
// measurements and the metric bridge are dropped.
class FunctionAnalytics final : public StoreAnalytics {
 public:
  FunctionAnalytics(std::function<int()> epoch,
                    std::function<void(std::string_view, std::optional<int>)> sink);

  int epoch() const override;
  void event(std::string_view name, const StoreEventParameters& parameters,
             std::optional<int> epoch) override;
  void contentEvent(std::string_view name, const CatalogItem& item,
                    std::optional<int> epoch) override;
  void screen(std::string_view) override {}
  std::optional<PlaybackAnalyticsContext> beginPlayback(const CatalogItem&) override {
    return std::nullopt;
  }
  void finishPlayback(const CatalogItem&, const PlaybackAnalyticsContext&, std::string_view,
                      bool) override {}
  void setMetricBridge(PlaybackMetricBridge) override {}

 private:
  std::function<int()> epoch_;
  std::function<void(std::string_view, std::optional<int>)> sink_;
};

}  // namespace velmora
