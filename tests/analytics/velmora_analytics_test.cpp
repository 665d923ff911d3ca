#include "core/analytics/velmora_analytics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_fixtures.h"
#include "core/analytics/playback_analytics.h"
#include "core/async/manual_clock.h"
#include "core/platform/user_defaults.h"
#include "core/storage/sha256_hex.h"

namespace velmora {
namespace {

using testing::RecordingAnalyticsSDK;

CatalogItem film(std::string id, std::string title, MediaKind kind = MediaKind::movie) {
  CatalogItem item;
  item.id = std::move(id);
  item.kind = kind;
  item.title = std::move(title);
  return item;
}

struct MetricCall {
  MediaKind kind;
  std::optional<std::int64_t> startup, engine, stall;
  friend bool operator==(const MetricCall&, const MetricCall&) = default;
};

// A facade over the recording SDK, a moved uptime clock and memory defaults.
struct FacadeHarness {
  testing::TemporaryFolder folder;
  std::shared_ptr<RecordingAnalyticsSDK> sdk = std::make_shared<RecordingAnalyticsSDK>();
  std::shared_ptr<ManualClock> uptime = std::make_shared<ManualClock>(12.5);
  std::shared_ptr<MemoryUserDefaults> defaults = std::make_shared<MemoryUserDefaults>();
  std::vector<MetricCall> metrics;
  std::shared_ptr<VelmoraAnalytics> analytics;

  explicit FacadeHarness(std::optional<std::string> configuration =
                             testing::propertyListBytes(testing::validConfigurationEntries()),
                         std::optional<std::string> version = "2.4.0", bool refuseOptions = false) {
    sdk->refuseOptions = refuseOptions;
    VelmoraAnalyticsEnvironment environment;
    if (configuration) environment.configurationFile = folder.write("a.plist", *configuration);
    environment.bundleID = std::string(testing::kTestBundleID);
    environment.shortVersion = std::move(version);
    environment.defaults = defaults;
    environment.sdk = sdk;
    environment.uptime = uptime;
    analytics = VelmoraAnalytics::create(std::move(environment));
    analytics->setReportMetric([this](MediaKind kind, std::optional<std::int64_t> startup,
                                      std::optional<std::int64_t> engine,
                                      std::optional<std::int64_t> stall) {
      metrics.push_back({kind, startup, engine, stall});
    });
  }

  std::vector<std::string> eventNames() const {
    std::vector<std::string> names;
    for (const auto& event : sdk->events) names.push_back(event.name);
    return names;
  }
};

TEST(VelmoraAnalytics, StartWithAValidConfiguration) {
  FacadeHarness h;
  EXPECT_TRUE(h.analytics->configured());
  EXPECT_TRUE(h.analytics->accepted());
  EXPECT_EQ(h.analytics->policy().epoch(), 2);
  EXPECT_TRUE(h.analytics->policy().enabled());
  EXPECT_EQ(h.sdk->calls, (std::vector<std::string>{"makeOptions", "configure", "collection:off",
                                                    "consent:granted", "collection:on"}));
  EXPECT_EQ(h.sdk->consent, (AnalyticsConsent{.analyticsStorage = true}));
  EXPECT_EQ(h.sdk->options->projectID, "velmora-tests");
  EXPECT_EQ(h.defaults->snapshot(),
            (std::map<std::string, UserDefaultsValue, std::less<>>{
                {"analyticsConsentAccepted", true}, {"analyticsConsentVersion", std::int64_t{1}}}));
}

TEST(VelmoraAnalytics, WithoutAUsableConfigurationNothingRuns) {
  auto wrongBundle = testing::validConfigurationEntries();
  wrongBundle["BUNDLE_ID"] = "tv.velmora.other";
  struct Case {
    const char* what;
    std::optional<std::string> configuration;
    bool refuseOptions;
  };
  for (const Case& c :
       {Case{"another bundle", testing::propertyListBytes(wrongBundle), false},
        Case{"no file", std::nullopt, false}, Case{"20000 bytes", std::string(20'000, ' '), false},
        Case{"options refused", testing::propertyListBytes(testing::validConfigurationEntries()),
             true}}) {
    FacadeHarness h(c.configuration, "2.4.0", c.refuseOptions);
    EXPECT_FALSE(h.analytics->configured()) << c.what;
    EXPECT_FALSE(h.analytics->accepted()) << c.what;
    EXPECT_FALSE(h.analytics->policy().enabled()) << c.what;
    EXPECT_FALSE(h.sdk->hasDefaultApp()) << c.what;
    EXPECT_EQ(h.analytics->beginContext(film("1", "Film")), std::nullopt) << c.what;
    h.analytics->screen("home");
    h.analytics->policy().event("login", {});
    EXPECT_TRUE(h.sdk->events.empty()) << c.what;
    // The consent keys are written at every start all the same.
    EXPECT_EQ(h.defaults->boolValue("analyticsConsentAccepted"), true) << c.what;
  }
}

TEST(VelmoraAnalytics, ScreenViewsOncePerChange) {
  FacadeHarness h;
  for (const char* name : {"home", "home", "live", "home", "nowhere", "home", "settings"}) {
    h.analytics->screen(name);
  }
  std::vector<std::string> screens;
  for (const auto& event : h.sdk->events) {
    EXPECT_EQ(event.name, "screen_view");
    screens.push_back(std::get<std::string>(event.parameters.at("screen_name")));
  }
  // "nowhere" is dropped by the policy yet still counts as the last screen.
  EXPECT_EQ(screens, (std::vector<std::string>{"home", "live", "home", "home", "settings"}));
}

TEST(VelmoraAnalytics, EveryEventIsStamped) {
  FacadeHarness h;
  h.analytics->policy().event("login", {});
  ASSERT_EQ(h.sdk->events.size(), 1u);
  EXPECT_EQ(h.sdk->events[0].parameters,
            (AnalyticsParameters{{"client_platform", std::string("linux")},
                                 {"app_version", std::string("2.4.0")}}));

  FacadeHarness unversioned(testing::propertyListBytes(testing::validConfigurationEntries()),
                            std::nullopt);
  unversioned.analytics->policy().event("logout", {});
  EXPECT_EQ(unversioned.sdk->events.at(0).parameters.at("app_version"),
            AnalyticsValue{std::string("1.0.1")});
}

TEST(VelmoraAnalytics, ContentParametersHideTheItem) {
  const auto movie = VelmoraAnalytics::contentParameters(film("4711", "Babam ve Oğlum"));
  EXPECT_EQ(movie, (AnalyticsParameters{{"content_type", std::string("movie")},
                                        {"content_id", sha256Hex("movie:4711").substr(0, 24)},
                                        {"content_name", std::string("Babam ve Oğlum")}}));
  EXPECT_EQ(VelmoraAnalytics::hashedContentID("movie:4711"), sha256Hex("movie:4711").substr(0, 24));
  const auto live = VelmoraAnalytics::contentParameters(film("4711", "x", MediaKind::live));
  EXPECT_NE(live.at("content_id"), movie.at("content_id"));
  EXPECT_EQ(live.at("content_type"), AnalyticsValue{std::string("live")});

  const auto hidden =
      VelmoraAnalytics::contentParameters(film("9", "TR: Kanal D http://x", MediaKind::episode));
  EXPECT_EQ(hidden.size(), 2u);
  EXPECT_FALSE(hidden.contains("content_name"));
}

TEST(VelmoraAnalytics, PlaybackContextAndMeasurement) {
  FacadeHarness h;
  const CatalogItem item = film("77", "Eşkıya");
  const auto context = h.analytics->beginContext(item);
  ASSERT_TRUE(context);
  EXPECT_EQ(context->startedAt, 12'500);
  EXPECT_EQ(context->epoch, 2);
  EXPECT_EQ(h.eventNames(), std::vector<std::string>{"playback_request"});

  h.uptime->advance(2);
  auto measurement = h.analytics->admitPlayback(item, context);
  ASSERT_NE(measurement, nullptr);
  measurement->firstFrame(h.analytics->uptimeMilliseconds(), 900);
  EXPECT_EQ(h.metrics, (std::vector<MetricCall>{{MediaKind::movie, 2000, 900, std::nullopt}}));
  const auto& start = h.sdk->events.back();
  EXPECT_EQ(start.name, "video_start");
  EXPECT_EQ(start.parameters.at("startup_ms"), AnalyticsValue{std::int64_t{2000}});
  EXPECT_FALSE(start.parameters.contains("engine_ms"));  // for the service's metric only
  EXPECT_EQ(start.parameters.at("content_name"), AnalyticsValue{std::string("Eşkıya")});

  measurement->sample(15'000, 1, 100, true, true);
  measurement->sample(15'750, 1, 100, true, false);
  EXPECT_EQ(h.metrics.back(), (MetricCall{MediaKind::movie, std::nullopt, std::nullopt, 750}));
  measurement->end(16'000, "completed", true);
  EXPECT_EQ(h.eventNames(),
            (std::vector<std::string>{"playback_request", "video_start", "playback_buffer",
                                      "video_complete", "playback_end"}));

  // No context: no measurement. A first frame without an engine time: an event, no metric.
  EXPECT_EQ(h.analytics->admitPlayback(item, std::nullopt), nullptr);
  auto second = h.analytics->admitPlayback(item, h.analytics->beginContext(item));
  ASSERT_NE(second, nullptr);
  second->firstFrame(h.analytics->uptimeMilliseconds());
  EXPECT_EQ(h.metrics.size(), 2u);
  EXPECT_EQ(h.sdk->events.back().name, "video_start");
}

TEST(VelmoraAnalytics, AConsentChangeSilencesEarlierPlaybacks) {
  FacadeHarness h;
  const CatalogItem item = film("5", "Masumiyet");
  const auto pending = h.analytics->beginContext(item);
  const auto admittedContext = h.analytics->beginContext(item);
  auto admitted = h.analytics->admitPlayback(item, admittedContext);
  ASSERT_TRUE(pending && admitted);
  const std::size_t before = h.sdk->events.size();

  h.analytics->policy().choice(true, 1);  // a new consent epoch
  EXPECT_EQ(h.analytics->admitPlayback(item, pending), nullptr);
  h.analytics->failContext(item, *pending, "network");
  h.analytics->endContext(item, *pending, "replaced");
  admitted->firstFrame(h.analytics->uptimeMilliseconds() + 10, 5);
  admitted->end(h.analytics->uptimeMilliseconds() + 20, "closed", false);
  EXPECT_EQ(h.sdk->events.size(), before);
  EXPECT_TRUE(h.metrics.empty());

  // Under the new epoch a playback reports again, and one that fails reports both events.
  const auto fresh = h.analytics->beginContext(item);
  h.analytics->failContext(item, *fresh, "access");
  const std::vector<std::string> names = h.eventNames();
  EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
            (std::vector<std::string>{"playback_request", "playback_error", "playback_end"}));
  EXPECT_EQ(h.sdk->events.back().parameters.at("reason"), AnalyticsValue{std::string("access")});
}

TEST(VelmoraAnalytics, AMeasurementThatOutlivesTheFacadeIsSilent) {
  auto h = std::make_unique<FacadeHarness>();
  const CatalogItem item = film("5", "Selvi Boylum");
  auto measurement = h->analytics->admitPlayback(item, h->analytics->beginContext(item));
  auto sdk = h->sdk;
  const std::size_t before = sdk->events.size();
  h.reset();
  measurement->firstFrame(1e9, 3);
  measurement->end(2e9, "closed", false);
  EXPECT_EQ(sdk->events.size(), before);
}

TEST(VelmoraAnalytics, TheSharedFacadeIsOffUntilTheApplicationInstallsOne) {
  VelmoraAnalytics::installShared(nullptr);
  EXPECT_FALSE(VelmoraAnalytics::shared().accepted());
  EXPECT_EQ(VelmoraAnalytics::shared().beginContext(film("1", "x")), std::nullopt);

  FacadeHarness h;
  VelmoraAnalytics::installShared(h.analytics);
  EXPECT_EQ(&VelmoraAnalytics::shared(), h.analytics.get());
  VelmoraAnalytics::installShared(nullptr);
}

}  // namespace
}  // namespace velmora
