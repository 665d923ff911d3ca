#pragma once

#include <QTemporaryDir>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/analytics/analytics_parameters.h"
#include "core/analytics/analytics_sdk.h"

namespace velmora::testing {

inline constexpr std::string_view kTestBundleID = "tv.velmora.tests";

// The entries of a configuration that passes the check for kTestBundleID.
std::map<std::string, std::string> validConfigurationEntries();

// A property list with these string entries at the top level, XML or binary (libplist's own
// writers, so the reader sees exactly what the platform tools make).
std::string propertyListBytes(const std::map<std::string, std::string>& entries,
                              bool binary = false);

// One recorded event.
struct RecordedEvent {
  std::string name;
  AnalyticsParameters parameters;
};

// Collects emitted events (an AnalyticsEmit that appends here).
struct EventRecorder {
  std::vector<RecordedEvent> events;
  AnalyticsEmit emit() {
    return [this](std::string_view name, const AnalyticsParameters& parameters) {
      events.push_back({std::string(name), parameters});
    };
  }
  std::vector<std::string> names() const;
};

// The SDK double: records every call; makeOptions reads the file like the real back end unless
// told to refuse.
class RecordingAnalyticsSDK final : public AnalyticsSDK {
 public:
  std::optional<AnalyticsClientOptions> makeOptions(const std::filesystem::path& file,
                                                    std::string_view bundleID) override;
  bool hasDefaultApp() const override { return options.has_value(); }
  void configure(const AnalyticsClientOptions& given) override;
  void setCollectionEnabled(bool enabled) override;
  void setConsent(const AnalyticsConsent& consent) override;
  void logEvent(std::string_view name, const AnalyticsParameters& parameters) override;

  bool refuseOptions = false;
  std::optional<AnalyticsClientOptions> options;
  std::vector<std::string> calls;  // "configure", "collection:on", "consent:granted", …
  std::optional<AnalyticsConsent> consent;
  std::vector<RecordedEvent> events;
};

// A private temporary folder holding files for one test.
struct TemporaryFolder {
  QTemporaryDir directory;
  std::filesystem::path path() const { return directory.path().toStdString(); }
  std::filesystem::path write(const std::string& name, std::string_view bytes) const;
};

// The JSON lines of an event log file (empty when it does not exist).
std::vector<nlohmann::json> readLogLines(const std::filesystem::path& file);

// Mode bits (0777) of a path, without following a link.
unsigned modeOf(const std::filesystem::path& path);

}  // namespace velmora::testing
