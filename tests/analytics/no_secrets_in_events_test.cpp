// Feeds a stream address, panel credentials, an e-mail address and tokens through every path
// that can reach an analytics event, then reads the event log: none of them may be there.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analytics/analytics_fixtures.h"
#include "core/analytics/local_analytics_backend.h"
#include "core/analytics/search_analytics_session.h"
#include "core/analytics/velmora_analytics.h"
#include "core/async/manual_clock.h"
#include "core/platform/user_defaults.h"

namespace velmora {
namespace {

// What must never appear in the log: the pieces of the panel credentials, the address, the
// e-mail and the tokens.
const std::vector<std::string> kSecrets = {
    "panel.example.tv",
    "ali.kaya",
    "Pa55w0rd",
    "example.com",
    "eyJhbGciOiJIUzI1NiJ9",
    "rt_9f8e7d6c5b4a3f2e1d0c9b8a",
    "A1B2C3D4E5F6G7H8",
    "javascript",
};

// The forms they arrive in: a stream address carrying the credentials, an e-mail address,
// credential assignments, an access token (a signed web token), a refresh token, a device
// code, an encoded path and a script link. Each alone and inside an otherwise harmless title.
std::vector<std::string> hostileTexts() {
  const std::vector<std::string> carriers = {
      "http://panel.example.tv:8080/live/ali.kaya/Pa55w0rd/1234.ts",
      "panel.example.tv:8080/movie/ali.kaya/Pa55w0rd/77.mkv",
      "ali.kaya@example.com",
      "username=ali.kaya password=Pa55w0rd",
      "Password : Pa55w0rd",
      "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl",
      "rt_9f8e7d6c5b4a3f2e1d0c9b8a",
      "A1B2C3D4E5F6G7H8",
      "%2Flive%2Fali.kaya%2FPa55w0rd",
      "javascript:alert(1)",
  };
  std::vector<std::string> texts;
  for (const std::string& carrier : carriers) {
    texts.push_back(carrier);
    texts.push_back("Kurtlar Vadisi " + carrier);
    texts.push_back(carrier + " Bölüm 3");
  }
  return texts;
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  std::stringstream bytes;
  bytes << stream.rdbuf();
  return bytes.str();
}

TEST(AnalyticsPrivacy, NoSecretReachesTheEventLog) {
  testing::TemporaryFolder folder;
  auto uptime = std::make_shared<ManualClock>(10);
  auto backend = std::make_shared<LocalAnalyticsBackend>(
      folder.path() / "analytics", std::make_shared<ManualClock>(1), 64 * 1024 * 1024);
  VelmoraAnalyticsEnvironment environment;
  environment.configurationFile =
      folder.write("c.plist", testing::propertyListBytes(testing::validConfigurationEntries()));
  environment.bundleID = std::string(testing::kTestBundleID);
  environment.shortVersion = "1.2.3";
  environment.defaults = std::make_shared<MemoryUserDefaults>();
  environment.sdk = backend;
  environment.uptime = uptime;
  const auto analytics = VelmoraAnalytics::create(std::move(environment));
  ASSERT_TRUE(analytics->accepted());

  std::vector<std::string> keys;
  for (const char* key : {"query_length",   "result_count",  "progress_percent", "package_users",
                          "package_months", "startup_ms",    "buffer_ms",        "watch_ms",
                          "content_name",   "category_name", "screen_name",      "content_type",
                          "reason",         "offer_id",      "content_id",       "category_id",
                          "engine_ms",      "url",           "stream_url",       "email",
                          "token",          "password",      "username",         "title",
                          "query"}) {
    keys.emplace_back(key);
  }

  for (const std::string& text : hostileTexts()) {
    // Screen names, and events named after the secret.
    analytics->screen(text);
    analytics->policy().event(text, {});
    // Every parameter name, under every allowed event.
    for (std::string_view name : AnalyticsPolicy::eventNames()) {
      AnalyticsParameters parameters;
      for (const std::string& key : keys) parameters.emplace(key, text);
      parameters.emplace(text, std::int64_t{1});
      parameters.emplace("list", std::vector<std::string>{text});
      analytics->policy().event(name, parameters);
    }

    // Catalogue items whose every text field carries the secret.
    for (MediaKind kind : allMediaKinds) {
      CatalogItem item(text, kind, text, text, text, text, text, text, text, 1, 2, text, text,
                       2001);
      const auto context = analytics->beginContext(item);
      ASSERT_TRUE(context);
      auto measurement = analytics->admitPlayback(item, context);
      ASSERT_NE(measurement, nullptr);
      uptime->advance(1);
      measurement->firstFrame(analytics->uptimeMilliseconds(), 10);
      uptime->advance(1);
      measurement->sample(analytics->uptimeMilliseconds(), 90, 100, true, true);
      uptime->advance(1);
      measurement->sample(analytics->uptimeMilliseconds(), 95, 100, true, false);
      measurement->end(analytics->uptimeMilliseconds(), text, true);
      analytics->failContext(item, *context, text);
      analytics->endContext(item, *context, text);
      analytics->policy().event("select_content", VelmoraAnalytics::contentParameters(item));
    }

    // A measurement created by hand with hostile base parameters, and a search.
    AnalyticsParameters base;
    for (const std::string& key : keys) base.emplace(key, text);
    PlaybackAnalytics direct(base, 0, false,
                             [&](std::string_view name, const AnalyticsParameters& parameters) {
                               analytics->policy().event(name, parameters);
                             });
    direct.firstFrame(5);
    direct.end(10, text, true);
    SearchAnalyticsSession search;
    const auto ticket = search.begin(text, analytics->policy().epoch(), analytics->accepted());
    ASSERT_TRUE(ticket);
    if (auto parameters =
            search.complete(*ticket, 3, analytics->policy().epoch(), analytics->accepted())) {
      analytics->policy().event("search", *parameters);
    }
  }

  const std::string log = fileText(backend->logFile());
  ASSERT_FALSE(log.empty());  // events did pass: the check below looks at real output
  EXPECT_EQ(
      std::filesystem::exists(folder.path() / "analytics" / LocalAnalyticsBackend::kRotatedLogName),
      false);
  for (const std::string& secret : kSecrets) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
  // The only texts in the log are the allowed values and hashed ids.
  for (const auto& line : testing::readLogLines(backend->logFile())) {
    for (const auto& [key, value] : line["parameters"].items()) {
      if (!value.is_string()) continue;
      const std::string text = value.get<std::string>();
      EXPECT_TRUE(key == "content_id" || key == "client_platform" || key == "app_version" ||
                  key == "content_type" || key == "screen_name")
          << key << "=" << text;
    }
  }
}

}  // namespace
}  // namespace velmora
