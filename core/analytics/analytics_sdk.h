#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "core/analytics/analytics_client_configuration.h"
#include "core/analytics/analytics_parameters.h"

namespace velmora {

// The consent flags the facade hands the analytics back end.
struct AnalyticsConsent {
  bool analyticsStorage = false;
  bool adStorage = false;
  bool adUserData = false;
  bool adPersonalization = false;
  friend bool operator==(const AnalyticsConsent&, const AnalyticsConsent&) = default;
};

// The operations the analytics facade needs of a usage-analytics back end. The application's is
// LocalAnalyticsBackend (events kept in a local log, nothing sent anywhere); tests record calls.
class AnalyticsSDK {
 public:
  virtual ~AnalyticsSDK() = default;

  // Options made from the configuration file, or nothing when the file cannot be read or does
  // not name what the back end needs.
  virtual std::optional<AnalyticsClientOptions> makeOptions(const std::filesystem::path& file,
                                                            std::string_view bundleID) = 0;
  // Whether configure() has taken options.
  virtual bool hasDefaultApp() const = 0;
  // Takes the options once; later calls change nothing.
  virtual void configure(const AnalyticsClientOptions& options) = 0;
  virtual void setCollectionEnabled(bool enabled) = 0;
  virtual void setConsent(const AnalyticsConsent& consent) = 0;
  // Records one event; dropped unless configured, collecting and granted analytics storage.
  virtual void logEvent(std::string_view name, const AnalyticsParameters& parameters) = 0;
};

}  // namespace velmora
