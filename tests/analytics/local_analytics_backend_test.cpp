/*
 * Exercises the back end that writes events to a local log file, first on its own and then behind
 * the facade. Alone, it is switched through configuration, consent and collection, and its files
 * are checked for content, size, rotation and mode. Behind the facade, playback and screen calls
 * pass through consent and policy first, and the tests read the resulting JSON lines. Two manual
 * clocks drive the results: the wall clock dates the lines and the uptime clock measures
 * durations.
 */
#include "core/analytics/local_analytics_backend.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "analytics/analytics_fixtures.h"
#include "core/analytics/velmora_analytics.h"
#include "core/async/manual_clock.h"
#include "core/platform/user_defaults.h"

namespace velmora {
namespace {

using testing::readLogLines;

// Built by hand and not read from a file, so the configuration check plays no part in the back
// end's own tests.
AnalyticsClientOptions someOptions() {
  return AnalyticsClientOptions{std::string(testing::kTestBundleID), "1:1:ios:a", "k", "p", "1"};
}

// A back end in a fresh folder, switched on the way the facade switches it.
struct BackendHarness {
  testing::TemporaryFolder folder;
  std::shared_ptr<ManualClock> wall = std::make_shared<ManualClock>(789'000'000);
  // Not created here, so a test can tell from its absence that nothing was written. It is
  // initialised from folder and used to build backend, so the members must keep this order.
  std::filesystem::path directory = folder.path() / "data" / "analytics";
  LocalAnalyticsBackend backend;

  explicit BackendHarness(std::size_t maximum = LocalAnalyticsBackend::kDefaultMaximumFileBytes)
      : backend(directory, wall, maximum) {}

  void switchOn() {
    backend.configure(someOptions());
    backend.setConsent({.analyticsStorage = true});
    backend.setCollectionEnabled(true);
  }
};

TEST(LocalAnalyticsBackend, KeepsEventsOnlyWhenConfiguredCollectingAndGranted) {
  BackendHarness h;
  EXPECT_FALSE(h.backend.hasDefaultApp());
  h.backend.logEvent("login", {});
  h.backend.configure(someOptions());
  h.backend.logEvent("login", {});
  h.backend.setCollectionEnabled(true);
  h.backend.logEvent("login", {});  // analytics storage not granted
  // Consent for ad storage does not stand in for analytics storage.
  h.backend.setConsent({.analyticsStorage = false, .adStorage = true});
  h.backend.logEvent("login", {});
  // Not even the folder appears before an event is accepted.
  EXPECT_FALSE(std::filesystem::exists(h.directory));

  h.backend.setConsent({.analyticsStorage = true});
  h.backend.logEvent(
      "search", {{"query_length", std::int64_t{4}}, {"client_platform", std::string("linux")}});
  // Switching collection off stops the log again: logout is missing from the lines below.
  h.backend.setCollectionEnabled(false);
  h.backend.logEvent("logout", {});

  const auto lines = readLogLines(h.backend.logFile());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"date":789000000.0,"event":"search",
      "parameters":{"client_platform":"linux","query_length":4}})"));
  EXPECT_EQ(testing::modeOf(h.directory), 0700u);
  EXPECT_EQ(testing::modeOf(h.backend.logFile()), 0600u);
}

TEST(LocalAnalyticsBackend, RotatesBySizeAndStaysBounded) {
  constexpr std::size_t maximum = 1024;
  BackendHarness h(maximum);
  h.switchOn();
  // The 200 lines are far more than two files of 1024 bytes can hold, so the log rotates many
  // times and old lines are lost. Percentages above 100 get in because no policy stands before the
  // back end here.
  for (std::int64_t i = 0; i < 200; ++i) {
    h.wall->advance(1);
    h.backend.logEvent("video_progress", {{"progress_percent", i}});
  }
  const auto current = h.directory / LocalAnalyticsBackend::kLogName;
  const auto rotated = h.directory / LocalAnalyticsBackend::kRotatedLogName;
  EXPECT_LE(std::filesystem::file_size(current), maximum);
  EXPECT_LE(std::filesystem::file_size(rotated), maximum);
  EXPECT_EQ(testing::modeOf(rotated), 0600u);

  // Lines stay whole across the rotation and the newest ones are kept, in order.
  auto lines = readLogLines(rotated);
  const auto newer = readLogLines(current);
  // The rotated file holds the older lines, so it goes first; joined this way the numbers must
  // rise by one, with no gap between the files.
  lines.insert(lines.end(), newer.begin(), newer.end());
  // Guards back() and the loop below against a list too short to prove anything.
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(lines.back()["parameters"]["progress_percent"], 199);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i]["parameters"]["progress_percent"].get<int>(),
              lines[i - 1]["parameters"]["progress_percent"].get<int>() + 1);
  }
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(h.directory)) {
    ++files;
  }
  // Only one rotated file is kept beside the current log.
  EXPECT_EQ(files, 2u);
}

TEST(LocalAnalyticsBackend, NeverWritesThroughALinkOrIntoAnOpenFile) {
  BackendHarness h;
  h.switchOn();
  std::filesystem::create_directories(h.directory);
  const auto target = h.folder.write("elsewhere.txt", "untouched");
  std::filesystem::create_symlink(target, h.backend.logFile());
  h.backend.logEvent("login", {});
  std::ifstream stream(target);
  std::string content;
  std::getline(stream, content);
  EXPECT_EQ(content, "untouched");

  // A log left readable by others is made private on the next event.
  std::filesystem::remove(h.backend.logFile());
  { std::ofstream(h.backend.logFile()) << ""; }
  ::chmod(h.backend.logFile().c_str(), 0644);
  h.backend.logEvent("login", {});
  EXPECT_EQ(testing::modeOf(h.backend.logFile()), 0600u);
  EXPECT_EQ(readLogLines(h.backend.logFile()).size(), 1u);
}

// The facade with the application's back end: what reaches the log file, and when nothing does.
struct LoggedFacade {
  BackendHarness store;
  std::shared_ptr<ManualClock> uptime = std::make_shared<ManualClock>(40);
  // A second back end, shared because the environment takes a shared pointer; of store only the
  // folder, the directory and the wall clock are used.
  std::shared_ptr<LocalAnalyticsBackend> backend;
  std::shared_ptr<VelmoraAnalytics> analytics;

  explicit LoggedFacade(std::string_view bundleID = testing::kTestBundleID) {
    backend = std::make_shared<LocalAnalyticsBackend>(store.directory, store.wall);
    VelmoraAnalyticsEnvironment environment;
    // A binary property list made for kTestBundleID; a different bundleID below then fails the
    // check, which leaves the facade switched off.
    environment.configurationFile =
        store.folder.write("velmora-analytics.plist",
                           testing::propertyListBytes(testing::validConfigurationEntries(), true));
    environment.bundleID = std::string(bundleID);
    environment.shortVersion = "3.1.0";
    environment.defaults = std::make_shared<MemoryUserDefaults>();
    environment.sdk = backend;
    environment.uptime = uptime;
    analytics = VelmoraAnalytics::create(std::move(environment));
  }
  std::vector<nlohmann::json> lines() const { return readLogLines(backend->logFile()); }
};

CatalogItem episode() {
  CatalogItem item;
  item.id = "90210";
  item.kind = MediaKind::episode;
  item.title = "Aşk-ı Memnu 12. Bölüm";
  return item;
}

TEST(LocalAnalyticsBackend, TheFacadeWritesAdmittedEventsWithTheirParameters) {
  LoggedFacade f;
  ASSERT_TRUE(f.analytics->accepted());
  f.analytics->screen("series");
  // The clocks count seconds and the events milliseconds. The context begins at 40 s and the first
  // frame comes at 41.5 s, giving a startup of 1500 ms. The samples then lie 1 s apart, giving
  // 1000 ms of watching.
  const auto context = f.analytics->beginContext(episode());
  f.uptime->advance(1.5);
  auto measurement = f.analytics->admitPlayback(episode(), context);
  ASSERT_NE(measurement, nullptr);
  // The 400 does not reach any logged event.
  measurement->firstFrame(f.analytics->uptimeMilliseconds(), 400);
  measurement->sample(f.analytics->uptimeMilliseconds(), 0, 100, true, false);
  f.uptime->advance(1);
  // Position 30 of 100 is reported as 25 percent, a step passed, not as 30.
  measurement->sample(f.analytics->uptimeMilliseconds(), 30, 100, true, false);
  measurement->end(f.analytics->uptimeMilliseconds(), "decoder", false);

  // What the playback events share; the catalog id itself is not logged, only a hash made from the
  // kind and the id.
  const nlohmann::json content = {
      {"content_type", "episode"},
      {"content_id", VelmoraAnalytics::hashedContentID("episode:90210")},
      {"content_name", "Aşk-ı Memnu 12. Bölüm"},
      {"client_platform", "linux"},
      {"app_version", "3.1.0"}};
  auto with = [&](nlohmann::json extra) {
    nlohmann::json merged = content;
    merged.update(extra);
    return merged;
  };
  const auto lines = f.lines();
  std::vector<std::string> names;
  for (const auto& line : lines) names.push_back(line["event"]);
  ASSERT_EQ(names, (std::vector<std::string>{"screen_view", "playback_request", "video_start",
                                             "video_progress", "playback_end"}));
  EXPECT_EQ(lines[0]["parameters"], (nlohmann::json{{"screen_name", "series"},
                                                    {"client_platform", "linux"},
                                                    {"app_version", "3.1.0"}}));
  EXPECT_EQ(lines[1]["parameters"], content);
  EXPECT_EQ(lines[2]["parameters"], with({{"startup_ms", 1500}}));
  EXPECT_EQ(lines[3]["parameters"], with({{"progress_percent", 25}}));
  EXPECT_EQ(lines[4]["parameters"], with({{"watch_ms", 1000}, {"reason", "decoder"}}));
  // Only the uptime clock moved, so the last line still has the date the wall clock started with.
  EXPECT_EQ(lines[4]["date"], 789000000.0);
}

TEST(LocalAnalyticsBackend, NothingIsWrittenWhenDisabledOrStale) {
  {
    LoggedFacade disabled("tv.velmora.someone-else");
    ASSERT_FALSE(disabled.analytics->accepted());
    disabled.analytics->screen("home");
    // Going to the policy directly does not get round the refusal.
    disabled.analytics->policy().event("login", {});
    EXPECT_EQ(disabled.analytics->beginContext(episode()), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(disabled.store.directory));
  }

  LoggedFacade f;
  const auto context = f.analytics->beginContext(episode());
  auto measurement = f.analytics->admitPlayback(episode(), context);
  ASSERT_EQ(f.lines().size(), 1u);        // the request
  f.analytics->policy().choice(true, 1);  // consent given again: a new epoch
  // The measurement, the context and the explicit epoch all stem from before the new choice, so
  // none of the calls up to the next count adds a line.
  measurement->firstFrame(f.analytics->uptimeMilliseconds(), 1);
  measurement->end(f.analytics->uptimeMilliseconds(), "closed", false);
  f.analytics->policy().event("login", {}, context->epoch);
  f.analytics->failContext(episode(), *context, "network");
  EXPECT_EQ(f.analytics->admitPlayback(episode(), context), nullptr);
  EXPECT_EQ(f.lines().size(), 1u);

  f.analytics->policy().choice(false, 1);  // declined: nothing at all, under any epoch
  f.analytics->policy().event("login", {});
  f.analytics->screen("home");
  EXPECT_EQ(f.analytics->beginContext(episode()), std::nullopt);
  EXPECT_EQ(f.lines().size(), 1u);
}

}  // namespace
}  // namespace velmora
