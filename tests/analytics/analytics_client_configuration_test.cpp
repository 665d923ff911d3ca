/*
 * Checks which property list bytes are accepted as an analytics configuration for a given bundle
 * identifier. Most cases start from one valid set of entries and change a single thing, so a
 * refusal can be put down to that change. They cover the entries, the XML and binary forms, the
 * size limit and damaged bytes. The shipped file is tested as well when the build defines its
 * path.
 */
#include "core/analytics/analytics_client_configuration.h"

#include <gtest/gtest.h>

#include <velmora/build_settings.h>

#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analytics/analytics_fixtures.h"

namespace velmora {
namespace {

using testing::kTestBundleID;
using testing::propertyListBytes;
using testing::validConfigurationEntries;

// A valid XML configuration padded (inside a comment) to exactly `size` bytes.
std::string paddedConfiguration(std::size_t size) {
  std::string xml = propertyListBytes(validConfigurationEntries());
  const std::string open = "<!--", close = "-->\n";
  // `size` must be at least the XML plus 8 bytes for the comment marks, or this unsigned
  // subtraction wraps round. For an XML of 600 bytes and a size of 16,384, the fill is 16,384 -
  // 600 - 8 = 15,776 spaces.
  const std::size_t fill = size - xml.size() - open.size() - close.size();
  return xml + open + std::string(fill, ' ') + close;
}

// One change to a valid set of entries and whether the result is still accepted.
struct ConfigurationCase {
  const char* what;
  std::function<void(std::map<std::string, std::string>&)> change;
  bool valid;
};

TEST(AnalyticsClientConfiguration, EntryRules) {
  // Limits are tested on both sides: a project of 6 to 30 characters, a sender of up to 20 digits.
  // An accepted key has 39 characters, "VLMA" and 35 more, so 34 or 36 more are refused. The key
  // with a dot has the right length, 4 + 1 + 34, which leaves the dot as the reason.
  const std::vector<ConfigurationCase> cases = {
      {"as shipped", [](auto&) {}, true},
      {"another bundle", [](auto& e) { e["BUNDLE_ID"] = "tv.velmora.other"; }, false},
      {"bundle in other case", [](auto& e) { e["BUNDLE_ID"] = "TV.velmora.tests"; }, false},
      {"no bundle", [](auto& e) { e.erase("BUNDLE_ID"); }, false},
      {"project of 5", [](auto& e) { e["PROJECT_ID"] = "velmo"; }, false},
      {"project of 6", [](auto& e) { e["PROJECT_ID"] = "velmor"; }, true},
      {"project of 30", [](auto& e) { e["PROJECT_ID"] = "v" + std::string(29, '1'); }, true},
      {"project of 31", [](auto& e) { e["PROJECT_ID"] = "v" + std::string(30, '1'); }, false},
      {"project ending in -", [](auto& e) { e["PROJECT_ID"] = "velmo-"; }, false},
      {"project starting with a digit", [](auto& e) { e["PROJECT_ID"] = "1elmor"; }, false},
      {"project in upper case", [](auto& e) { e["PROJECT_ID"] = "Velmora"; }, false},
      {"project with a newline", [](auto& e) { e["PROJECT_ID"] = "velmora\n"; }, false},
      {"app of another platform", [](auto& e) { e["APP_ID"] = "1:1234:android:ab12"; }, false},
      {"app with upper-case hex", [](auto& e) { e["APP_ID"] = "1:1234:ios:AB12"; }, false},
      {"no app", [](auto& e) { e.erase("APP_ID"); }, false},
      {"key of 34", [](auto& e) { e["API_KEY"] = "VLMA" + std::string(34, 'x'); }, false},
      {"key of 36", [](auto& e) { e["API_KEY"] = "VLMA" + std::string(36, 'x'); }, false},
      {"key with - and _", [](auto& e) { e["API_KEY"] = "VLMA-_" + std::string(33, 'Z'); }, true},
      {"key with another prefix", [](auto& e) { e["API_KEY"] = "AIza" + std::string(35, 'x'); },
       false},
      {"key with a dot", [](auto& e) { e["API_KEY"] = "VLMA." + std::string(34, 'x'); }, false},
      {"sender of 5", [](auto& e) { e["SENDER_ID"] = "12345"; }, false},
      {"sender of 20", [](auto& e) { e["SENDER_ID"] = std::string(20, '7'); }, true},
      {"sender of 21", [](auto& e) { e["SENDER_ID"] = std::string(21, '7'); }, false},
      {"no sender", [](auto& e) { e.erase("SENDER_ID"); }, false},
      {"more entries", [](auto& e) { e["IS_ANALYTICS_ENABLED"] = "yes"; }, true},
  };
  for (const ConfigurationCase& c : cases) {
    // A new copy for each case, so changes do not add up.
    auto entries = validConfigurationEntries();
    c.change(entries);
    for (bool binary : {false, true}) {
      EXPECT_EQ(
          AnalyticsClientConfiguration::valid(propertyListBytes(entries, binary), kTestBundleID),
          c.valid)
          << c.what << (binary ? " (binary)" : " (XML)");
    }
  }
}

TEST(AnalyticsClientConfiguration, FileFormAndSize) {
  const std::string xml = propertyListBytes(validConfigurationEntries());
  const std::string binary = propertyListBytes(validConfigurationEntries(), true);
  // Makes sure that the binary checks really get the binary form.
  ASSERT_EQ(binary.substr(0, 8), "bplist00");
  EXPECT_TRUE(AnalyticsClientConfiguration::valid(xml, kTestBundleID));
  EXPECT_TRUE(AnalyticsClientConfiguration::valid(binary, kTestBundleID));
  // Shows that the values are read from the file as well, not just judged.
  EXPECT_EQ(AnalyticsClientConfiguration::options(binary, kTestBundleID)->projectID,
            "velmora-tests");

  // 16,384 bytes is the largest size accepted. The padding is an ordinary XML comment, so one byte
  // more can be refused for its size alone.
  EXPECT_TRUE(AnalyticsClientConfiguration::valid(paddedConfiguration(16'384), kTestBundleID));
  EXPECT_FALSE(AnalyticsClientConfiguration::valid(paddedConfiguration(16'385), kTestBundleID));
  EXPECT_FALSE(AnalyticsClientConfiguration::valid(paddedConfiguration(20'000), kTestBundleID));

  // Damaged or foreign bytes are no configuration.
  for (const std::string& bytes :
       {std::string(), std::string("garbage"), binary.substr(0, binary.size() / 2),
        binary.substr(0, binary.size() - 1), xml.substr(0, xml.size() - 20),
        std::string("{\"BUNDLE_ID\":\"tv.velmora.tests\"}"),
        std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>"
                    "tv.velmora.tests</string></array></plist>")}) {
    // The inputs are empty, not a property list, cut short in either form, JSON, or a list whose
    // root is an array and not a dictionary. The size identifies the failing one, since the bytes
    // may not be printable.
    EXPECT_FALSE(AnalyticsClientConfiguration::valid(bytes, kTestBundleID)) << bytes.size();
  }

  // A bundle identifier that is not a string.
  std::string numeric = xml;
  const std::string bundle = "<string>tv.velmora.tests</string>";
  // If the fixture no longer contained this text, find() would give npos and replace() would
  // throw, so the test cannot go on with unchanged bytes.
  numeric.replace(numeric.find(bundle), bundle.size(), "<integer>1</integer>");
  EXPECT_FALSE(AnalyticsClientConfiguration::valid(numeric, kTestBundleID));
}

TEST(AnalyticsClientConfiguration, DamagedFilesAreRefusedWithoutHarm) {
  // Seeded byte damage to both forms: the reader answers every time (the sanitizer build
  // checks it reads nothing out of bounds) and a damaged file never names another bundle.
  std::mt19937 random(16);
  for (bool binary : {false, true}) {
    const std::string original = propertyListBytes(validConfigurationEntries(), binary);
    for (int round = 0; round < 3000; ++round) {
      std::string damaged = original;
      // One to four bytes are overwritten in each round, and about one round in four also cuts the
      // file to a shorter length, possibly to nothing.
      const int changes = 1 + static_cast<int>(random() % 4);
      for (int i = 0; i < changes; ++i) {
        damaged[random() % damaged.size()] = static_cast<char>(random() % 256);
      }
      if (random() % 4 == 0) damaged.resize(random() % damaged.size());
      // The result for the file's own bundle, on the next line, is not checked: the damage may hit
      // padding or write back the same value, which leaves a valid file.
      EXPECT_FALSE(AnalyticsClientConfiguration::valid(damaged, "tv.velmora.other"));
      (void)AnalyticsClientConfiguration::valid(damaged, kTestBundleID);
    }
  }
}

#ifdef VELMORA_SHIPPED_ANALYTICS_CONFIGURATION
TEST(AnalyticsClientConfiguration, TheShippedFilePassesForThisBuild) {
  std::ifstream stream(VELMORA_SHIPPED_ANALYTICS_CONFIGURATION, std::ios::binary);
  // A file that cannot be opened fails here with its path, instead of later as an empty
  // configuration.
  ASSERT_TRUE(stream) << VELMORA_SHIPPED_ANALYTICS_CONFIGURATION;
  std::stringstream bytes;
  bytes << stream.rdbuf();
  EXPECT_TRUE(AnalyticsClientConfiguration::valid(bytes.str(), build::appID));
  // The same bytes must fail for another identifier, which shows that the shipped file is tied to
  // this build's own.
  EXPECT_FALSE(AnalyticsClientConfiguration::valid(bytes.str(), kTestBundleID));
}
#endif

}  // namespace
}  // namespace velmora
