#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/analytics/analytics_parameters.h"
#include "core/analytics/analytics_policy.h"
#include "core/analytics/analytics_sdk.h"
#include "core/analytics/playback_analytics.h"
#include "core/model/catalog_item.h"
#include "core/model/media_kind.h"
#include "core/model/playback_analytics_context.h"

namespace velmora {

class Clock;
class UserDefaults;

// What the facade is made from. The application's comes from makeApplicationAnalytics()
// (app/state/application_analytics.h); tests build their own.
struct VelmoraAnalyticsEnvironment {
  // The analytics configuration property list; nothing when the application has none.
  std::optional<std::filesystem::path> configurationFile;
  std::string bundleID;                     // the application identifier the file must name
  std::optional<std::string> shortVersion;  // stamped as "app_version"; "1.0.1" when absent
  std::shared_ptr<UserDefaults> defaults;   // receives the consent keys; none: not written
  std::shared_ptr<AnalyticsSDK> sdk;        // none: analytics stays off
  std::shared_ptr<Clock> uptime;            // seconds of system uptime; none: UptimeClock
};

// The process-wide analytics facade: decides once whether analytics may run (a valid
// configuration file the back end accepts), applies consent, stamps every admitted event with
// "client_platform" and "app_version", identifies catalogue items only by a hashed id, a kind
// and a sanitised title, reports screen views once per change, and creates the analytics
// contexts and measurements of playbacks. Start-up and stall timings of a measurement go to
// the metric bridge (installed by the state store) under the same guard as its events.
// Every path that emits reaches the SDK through policy(). UI thread only.
class VelmoraAnalytics : public std::enable_shared_from_this<VelmoraAnalytics> {
 public:
  // (kind, startup ms, engine ms, stall ms)
  using MetricBridge =
      std::function<void(MediaKind kind, std::optional<std::int64_t> startup,
                         std::optional<std::int64_t> engine, std::optional<std::int64_t> stall)>;

  static constexpr std::string_view kConsentVersionKey = "analyticsConsentVersion";
  static constexpr std::string_view kConsentAcceptedKey = "analyticsConsentAccepted";
  static constexpr std::string_view kClientPlatform = "linux";
  static constexpr std::string_view kFallbackVersion = "1.0.1";

  // Checks the configuration, writes the consent keys and applies consent (the policy's epoch
  // is 2 afterwards, enabled exactly when configured).
  static std::shared_ptr<VelmoraAnalytics> create(VelmoraAnalyticsEnvironment environment);

  // The process-wide instance. The application installs its own at start, before anything
  // reports; without one, first use creates one that has no configuration, so every event is
  // dropped. Tests install a fresh one per case. A reference is only good until the next
  // install.
  static VelmoraAnalytics& shared();
  static void installShared(std::shared_ptr<VelmoraAnalytics> analytics);

  bool accepted() const { return accepted_; }
  bool configured() const { return configured_; }
  AnalyticsPolicy& policy() { return *policy_; }
  const AnalyticsPolicy& policy() const { return *policy_; }

  // Replaces the metric bridge (nothing: no bridge).
  void setReportMetric(MetricBridge bridge) { reportMetric_ = std::move(bridge); }
  const MetricBridge& reportMetric() const { return reportMetric_; }

  // "screen_view" when the name differs from the last one reported. A name outside the screen
  // list sends nothing but still becomes the last one.
  void screen(std::string_view name);

  // "content_type", "content_id" (hashed) and, when the sanitiser accepts the title,
  // "content_name".
  static AnalyticsParameters contentParameters(const CatalogItem& item);
  // The first 12 bytes of SHA-256 of the UTF-8 text as 24 lower-case hexadecimal digits.
  static std::string hashedContentID(std::string_view text);

  // The context of a playback the user just picked, stamped with the current epoch; emits
  // "playback_request". Nothing while analytics is off.
  std::optional<PlaybackAnalyticsContext> beginContext(const CatalogItem& item);

  // The player's measurement for a request's context, when its consent still holds.
  std::shared_ptr<PlaybackAnalytics> admitPlayback(
      const CatalogItem& item, const std::optional<PlaybackAnalyticsContext>& context);

  // Ends a context whose playback never reached the player (see PlaybackAnalyticsContext).
  void failContext(const CatalogItem& item, const PlaybackAnalyticsContext& context,
                   std::string_view reason);
  void endContext(const CatalogItem& item, const PlaybackAnalyticsContext& context,
                  std::string_view reason);

  // Milliseconds of system uptime: the time base of contexts and measurements.
  double uptimeMilliseconds() const;

 private:
  explicit VelmoraAnalytics(VelmoraAnalyticsEnvironment environment);
  void start();
  void applyConsent();
  void sink(std::string_view name, const AnalyticsParameters& parameters);
  AnalyticsEmit contextEmit(std::int64_t epoch);
  AnalyticsEmit playbackEmit(const PlaybackAnalyticsContext& context, MediaKind kind);

  VelmoraAnalyticsEnvironment environment_;
  bool accepted_ = false;
  bool configured_ = false;
  std::optional<AnalyticsClientOptions> options_;
  MetricBridge reportMetric_;
  std::string lastScreen_;
  std::unique_ptr<AnalyticsPolicy> policy_;
};

}  // namespace velmora
