/*
 * Prepares input files for the analytics tests and reads back what the code under test left
 * behind. A map of entries becomes property list bytes, a temporary folder puts them on disk, and
 * the SDK double runs such a file through the real configuration check. Calls and events are kept
 * in arrival order in separate lists.
 */
#include "analytics/analytics_fixtures.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <plist/plist.h>

#include "core/analytics/analytics_client_configuration.h"

namespace velmora::testing {

std::map<std::string, std::string> validConfigurationEntries() {
  return {
      {"BUNDLE_ID", std::string(kTestBundleID)},
      {"APP_ID", "1:123456789012:ios:0a1b2c3d4e5f"},
      {"API_KEY", "VLMA" + std::string(35, 'x')},
      {"PROJECT_ID", "velmora-tests"},
      {"SENDER_ID", "123456789012"},
  };
}

std::string propertyListBytes(const std::map<std::string, std::string>& entries, bool binary) {
  plist_t root = plist_new_dict();
  for (const auto& [key, value] : entries) {
    // The dictionary takes ownership of the new string node, so freeing root later frees every
    // entry.
    plist_dict_set_item(root, key.c_str(), plist_new_string(value.c_str()));
  }
  char* bytes = nullptr;
  uint32_t length = 0;
  std::string result;
  if (binary) {
    plist_to_bin(root, &bytes, &length);
    // The length is passed because binary output may contain zero bytes, and the copy is made
    // before libplist's buffer is freed.
    result.assign(bytes, length);
    plist_to_bin_free(bytes);
  } else {
    plist_to_xml(root, &bytes, &length);
    result.assign(bytes, length);
    plist_to_xml_free(bytes);
  }
  plist_free(root);
  return result;
}

std::vector<std::string> EventRecorder::names() const {
  std::vector<std::string> result;
  for (const RecordedEvent& event : events) result.push_back(event.name);
  return result;
}

std::optional<AnalyticsClientOptions> RecordingAnalyticsSDK::makeOptions(
    const std::filesystem::path& file, std::string_view bundleID) {
  calls.push_back("makeOptions");
  if (refuseOptions) return std::nullopt;
  std::ifstream stream(file, std::ios::binary);
  std::stringstream bytes;
  bytes << stream.rdbuf();
  return AnalyticsClientConfiguration::options(bytes.str(), bundleID);
}

void RecordingAnalyticsSDK::configure(const AnalyticsClientOptions& given) {
  calls.push_back("configure");
  // The first options stay; a later call is recorded but changes nothing else.
  if (!options) options = given;
}

void RecordingAnalyticsSDK::setCollectionEnabled(bool enabled) {
  calls.push_back(enabled ? "collection:on" : "collection:off");
}

void RecordingAnalyticsSDK::setConsent(const AnalyticsConsent& given) {
  calls.push_back(given.analyticsStorage ? "consent:granted" : "consent:denied");
  consent = given;
}

void RecordingAnalyticsSDK::logEvent(std::string_view name, const AnalyticsParameters& parameters) {
  events.push_back({std::string(name), parameters});
}

std::filesystem::path TemporaryFolder::write(const std::string& name,
                                             std::string_view bytes) const {
  const std::filesystem::path file = path() / name;
  // The folder part of name must exist already. The stream closes on return, so the caller reads a
  // complete file.
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

std::vector<nlohmann::json> readLogLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream stream(file);
  // parse() throws on a malformed line, so a torn log line fails the test.
  for (std::string line; std::getline(stream, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

unsigned modeOf(const std::filesystem::path& path) {
  struct stat facts {};
  // Zero stands for a path that cannot be examined, such as a missing one.
  if (::lstat(path.c_str(), &facts) != 0) return 0;
  return static_cast<unsigned>(facts.st_mode & 0777);
}

}  // namespace velmora::testing
