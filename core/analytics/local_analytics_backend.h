#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "core/analytics/analytics_sdk.h"

namespace velmora {

class Clock;

// The application's analytics back end. Nothing leaves the machine: each event it accepts is
// one JSON line in a private log, "events.jsonl" in its folder (folder 0700, file 0600),
// {"date": seconds since 2001-01-01, "event": name, "parameters": {...}}. The log is bounded:
// a line that would take the file past `maximumFileBytes` first moves it to "events.1.jsonl"
// (replacing the older one), so the two files never hold much more than twice that. Events
// are kept only once configured, while collecting and with analytics storage granted.
class LocalAnalyticsBackend final : public AnalyticsSDK {
 public:
  static constexpr std::size_t kDefaultMaximumFileBytes = 256 * 1024;
  static constexpr std::size_t kMaximumLineBytes = 16 * 1024;
  static constexpr std::string_view kLogName = "events.jsonl";
  static constexpr std::string_view kRotatedLogName = "events.1.jsonl";

  // `wallClock` dates the lines (none: the system's calendar clock).
  explicit LocalAnalyticsBackend(std::filesystem::path directory,
                                 std::shared_ptr<Clock> wallClock = nullptr,
                                 std::size_t maximumFileBytes = kDefaultMaximumFileBytes);

  // "analytics" in the application-support folder.
  static std::filesystem::path standardDirectory();

  std::optional<AnalyticsClientOptions> makeOptions(const std::filesystem::path& file,
                                                    std::string_view bundleID) override;
  bool hasDefaultApp() const override { return options_.has_value(); }
  void configure(const AnalyticsClientOptions& options) override;
  void setCollectionEnabled(bool enabled) override { collecting_ = enabled; }
  void setConsent(const AnalyticsConsent& consent) override { consent_ = consent; }
  void logEvent(std::string_view name, const AnalyticsParameters& parameters) override;

  const std::filesystem::path& directory() const { return directory_; }
  std::filesystem::path logFile() const { return directory_ / kLogName; }

 private:
  bool append(std::string_view line);

  const std::filesystem::path directory_;
  const std::shared_ptr<Clock> wallClock_;
  const std::size_t maximumFileBytes_;
  std::optional<AnalyticsClientOptions> options_;
  bool collecting_ = false;
  AnalyticsConsent consent_;
};

}  // namespace velmora
