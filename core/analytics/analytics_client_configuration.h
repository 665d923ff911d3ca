#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// What the analytics configuration property list names: the application it belongs to and the
// identifiers of the analytics project.
struct AnalyticsClientOptions {
  std::string bundleID;
  std::string appID;
  std::string apiKey;
  std::string projectID;
  std::string senderID;
  friend bool operator==(const AnalyticsClientOptions&, const AnalyticsClientOptions&) = default;
};

// The check that decides whether the analytics configuration file among the application's
// resources may be used at all. The file is a property list, XML or binary.
struct AnalyticsClientConfiguration {
  static constexpr std::size_t kMaximumBytes = 16'384;

  // Keys of the property list.
  static constexpr std::string_view kBundleIDKey = "BUNDLE_ID";
  static constexpr std::string_view kAppIDKey = "APP_ID";
  static constexpr std::string_view kAPIKeyKey = "API_KEY";
  static constexpr std::string_view kProjectIDKey = "PROJECT_ID";
  static constexpr std::string_view kSenderIDKey = "SENDER_ID";
  // Every API key starts with these four characters, then 35 of [A-Za-z0-9_-].
  static constexpr std::string_view kAPIKeyPrefix = "VLMA";

  // True when the bytes (at most 16384) are a property list whose top level is a dictionary
  // with "BUNDLE_ID" equal to `bundleID` and the four identifiers, each a string of its form.
  static bool valid(std::string_view data, std::string_view bundleID);

  // The entries of a file that passes valid(); nothing otherwise.
  static std::optional<AnalyticsClientOptions> options(std::string_view data,
                                                       std::string_view bundleID);
};

}  // namespace velmora
