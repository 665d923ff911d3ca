#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "core/replies/service_readers.h"
#include "core/model/velmora_error.h"
#include "core/transport/http_request_builder.h"

namespace velmora {
namespace {

// Header rules judged with the application's own endpoints, where the API listens on 443.
HTTPClientSettings applicationSettings() {
  Endpoints endpoints = Endpoints::fromBuildSettings();
  endpoints.apiBaseURL = "https://api.velmora.tv";
  return HTTPClientSettings::forEndpoints(endpoints);
}

struct HeaderCase {
  std::string url;
  const char* method;
  bool key;
  const char* runtime;  // nullptr: refused with invalidData
  bool catalogPolicy;
};

TEST(HTTPRequestBuilderTest, OwnAPIHeaders) {
  const HeaderCase cases[] = {
      {"https://api.velmora.tv/me", "GET", false, "macos", false},
      {"https://api.velmora.tv:443/me", "POST", true, "macos", false},
      {"https://api.velmora.tv:8443/me", "GET", false, "native", false},
      {"https://api.velmora.tv:8443/me", "POST", true, nullptr, false},
      {"https://cdn.velmora.tv/me", "POST", true, nullptr, false},
      {"https://cdn.velmora.tv/me", "GET", false, "native", false},
      {"https://api.velmora.tv/me/provider-session", "GET", false, "macos", true},
      {"https://api.velmora.tv/me/provider-session", "POST", false, "macos", true},
      {"https://api.velmora.tv/me/provider-session/", "GET", false, "macos", false},
      {"https://api.velmora.tv/me/provider-session?x=1", "GET", false, "macos", true},
      {"https://cdn.velmora.tv/me/provider-session", "GET", false, "native", false},
      {builtInPanelOrigin() + "/player_api.php?action=get_vod_streams", "GET", false, "native",
       false},
  };
  const HTTPClientSettings settings = applicationSettings();
  const UUID key = *UUID::parse("3F2504E0-4F89-41D3-9A0C-0305E82C3301");
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.url + " " + c.method);
    const auto build = [&] {
      return prepareHTTPRequest(settings, c.url, c.method, std::nullopt, std::nullopt,
                                c.key ? std::optional(key) : std::nullopt, std::nullopt);
    };
    if (!c.runtime) {
      try {
        build();
        ADD_FAILURE() << "not refused";
      } catch (const VelmoraError& e) {
        EXPECT_EQ(e, VelmoraError::invalidData);
      }
      continue;
    }
    const PreparedHTTPRequest prepared = build();
    EXPECT_EQ(prepared.request.rawHeader("X-Velmora-Client-Runtime"), QByteArray(c.runtime));
    EXPECT_EQ(prepared.request.hasRawHeader("X-Velmora-Catalog-Policy"), c.catalogPolicy);
    if (c.catalogPolicy) {
      EXPECT_EQ(prepared.request.rawHeader("X-Velmora-Catalog-Policy"), QByteArray("paid-v1"));
    }
    EXPECT_EQ(prepared.request.hasRawHeader("Idempotency-Key"), c.key);
  }
}

TEST(HTTPRequestBuilderTest, BearerTokenOnlyForTheServiceAPI) {
  struct Case {
    std::string url;
    bool sent;
  };
  const Case cases[] = {
      {"https://api.velmora.tv/me", true},
      {"https://api.velmora.tv:443/me", true},
      {"https://api.velmora.tv:8443/me", false},
      {"https://cdn.velmora.tv/me", false},
      {"https://api.velmora.tv.evil.example/me", false},
  };
  const HTTPClientSettings settings = applicationSettings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    try {
      const PreparedHTTPRequest prepared = prepareHTTPRequest(
          settings, c.url, "GET", std::nullopt, std::string("tok"), std::nullopt, std::nullopt);
      EXPECT_TRUE(c.sent) << "not refused";
      EXPECT_EQ(prepared.request.rawHeader("Authorization"), QByteArray("Bearer tok"));
    } catch (const VelmoraError& e) {
      EXPECT_FALSE(c.sent);
      EXPECT_EQ(e, VelmoraError::invalidData);
    }
  }
}

TEST(HTTPRequestBuilderTest, PlainHTTPOnlyForTheBuiltInPanelsPlayerAPI) {
  const HTTPClientSettings settings = applicationSettings();
  const std::string origin = builtInPanelOrigin();
  const struct {
    std::string url;
    bool allowed;
  } cases[] = {
      {origin + "/player_api.php?username=u&password=p", true},
      {origin + "/player_api.php", true},
      {origin + "/player_api.php/", false},
      {origin + "/live/u/p/1.ts", false},
      {"http://evil.example/player_api.php", false},
      {origin + "/player_api.php#frag", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    try {
      prepareHTTPRequest(settings, c.url, "GET", std::nullopt, std::nullopt, std::nullopt,
                         std::nullopt);
      EXPECT_TRUE(c.allowed);
    } catch (const VelmoraError& e) {
      EXPECT_FALSE(c.allowed);
      EXPECT_EQ(e, VelmoraError::invalidData);
    }
  }
}

TEST(HTTPRequestBuilderTest, CallersTimeoutReplacesTheDefaultIdleLimit) {
  const HTTPClientSettings settings = applicationSettings();
  const auto idleLimit = [&](std::optional<double> timeout) {
    return prepareHTTPRequest(settings, "https://api.velmora.tv/me", "GET", std::nullopt,
                              std::nullopt, std::nullopt, timeout)
        .request.transferTimeout();
  };
  EXPECT_EQ(idleLimit(std::nullopt), 60'000);
  EXPECT_EQ(idleLimit(2.5), 2'500);
  EXPECT_EQ(idleLimit(1e12), std::numeric_limits<int>::max());
}

TEST(HTTPRequestBuilderTest, SettingsForEndpoints) {
  Endpoints endpoints;
  endpoints.apiBaseURL = "https://127.0.0.1:4443";
  endpoints.extraCACertificatesPEM = "-----BEGIN CERTIFICATE-----";
  const HTTPClientSettings settings = HTTPClientSettings::forEndpoints(endpoints);
  EXPECT_EQ(settings.apiBaseURL, endpoints.apiBaseURL);
  EXPECT_EQ(settings.extraCACertificatesPEM, endpoints.extraCACertificatesPEM);
  EXPECT_EQ(settings.panelOrigin, builtInPanelOrigin());
  EXPECT_EQ(settings.exchangeBound, std::chrono::seconds(15));
  EXPECT_EQ(settings.connectionsPerHost, 3);
}

}  // namespace
}  // namespace velmora
