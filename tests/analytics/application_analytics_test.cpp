// The application's own facade: the shipped configuration, found where the application looks,
// turns analytics on, and its events land in the data folder's log.

#ifdef VELMORA_RESOURCE_DIRECTORY

#include "app/state/application_analytics.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <velmora/build_settings.h>

#include <filesystem>

#include "analytics/analytics_fixtures.h"
#include "core/analytics/local_analytics_backend.h"
#include "core/analytics/velmora_analytics.h"
#include "core/platform/user_defaults.h"

namespace velmora {
namespace {

// The search goes by file name and existence: "x" and "y" are no configurations, yet both files
// are found. An empty folder and an empty path give nothing.
TEST(ApplicationAnalytics, FindsTheConfigurationBundleFolderFirst) {
  testing::TemporaryFolder folder;
  EXPECT_EQ(analyticsConfigurationFile(folder.path()), std::nullopt);
  EXPECT_EQ(analyticsConfigurationFile({}), std::nullopt);
  const auto plain = folder.write("velmora-analytics.plist", "x");
  EXPECT_EQ(analyticsConfigurationFile(folder.path()), plain);
  // write() does not create folders, so the bundle folder has to be made first.
  std::filesystem::create_directory(folder.path() / "VelmoraMac_VelmoraMac.bundle");
  const auto bundled = folder.write("VelmoraMac_VelmoraMac.bundle/velmora-analytics.plist", "y");
  EXPECT_EQ(analyticsConfigurationFile(folder.path()), bundled);
}

TEST(ApplicationAnalytics, TheShippedConfigurationTurnsAnalyticsOnLocally) {
  testing::TemporaryFolder home;
  // Kept for the end of the test, since the variable belongs to the whole process.
  const QByteArray previous = qgetenv("XDG_DATA_HOME");
  // Set before the facade is built, so that its log goes to the temporary folder and not to the
  // user's own data.
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(home.path().string()));

  auto defaults = std::make_shared<MemoryUserDefaults>();
  const auto analytics = makeApplicationAnalytics(defaults, VELMORA_RESOURCE_DIRECTORY);
  EXPECT_TRUE(analytics->accepted());
  EXPECT_EQ(defaults->integerValue("analyticsConsentVersion"), 1);
  analytics->screen("home");
  const auto log = home.path() / build::appID / "analytics" / "events.jsonl";
  const auto lines = testing::readLogLines(log);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["parameters"]["app_version"], build::version);
  EXPECT_EQ(lines[0]["parameters"]["client_platform"], "linux");

  // Without the resource folder there is no configuration, and nothing runs.
  testing::TemporaryFolder empty;
  // The defaults already hold the consent stored above, so only the missing configuration can
  // cause this refusal.
  EXPECT_FALSE(makeApplicationAnalytics(defaults, empty.path())->accepted());

  // A null value means the variable was not set, which differs from set but empty.
  if (previous.isNull()) {
    qunsetenv("XDG_DATA_HOME");
  } else {
    qputenv("XDG_DATA_HOME", previous);
  }
}

}  // namespace
}  // namespace velmora

#endif
