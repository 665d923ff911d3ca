/*
 * Checks the process-wide origin of the built-in panel: which texts may be installed as that
 * origin and which parts of the program follow it. Session parsing, the panel URL checks and the
 * HTTP client settings all consult the installed origin, so the tests install one and then
 * question each of them. Because this state is shared by the whole process, tests that install an
 * origin use the fixture that puts the default back. The last test reads the origin from several
 * threads while it is being replaced.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QUrl>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <velmora/build_settings.h>

#include "core/json/json_readers.h"
#include "core/model/velmora_error.h"
#include "core/platform/endpoints.h"
#include "core/replies/service_readers.h"
#include "core/transport/http_client_settings.h"

namespace velmora {
namespace {

// The port is written out here and not taken from the settings under test, so a changed default
// port fails the first test.
const std::string kDefault = std::string("http://") + build::panelHost + ":8080";
const std::string kLoopback = "http://127.0.0.1:43117";

// Every test leaves the process with the default origin, whatever it installed.
class BuiltInPanelOriginTest : public ::testing::Test {
 protected:
  void TearDown() override { installBuiltInPanelOrigin(defaultBuiltInPanelOrigin()); }
};

// Only the origin and the policy vary and the other fields stay valid, so a refusal can be traced
// to one of those two.
ProviderSession readSession(const std::string& origin, const std::string& moviePolicy) {
  const nlohmann::json reply = {
      {"accountId", "acc_1"},
      {"sourceVersion", "v1"},
      {"username", "viewer"},
      {"password", "pw"},
      {"providerOrigin", origin},
      {"moviePolicy", moviePolicy},
      {"expiresAt", "2030-06-01T12:00:00Z"},
  };
  const JSONObjectReply parsed = jsonObject(reply.dump());
  return parseProviderSession(parsed.object, 0);
}

// Accepted means that parsing succeeded and gave the origin back letter for letter. Only
// VelmoraError counts as a refusal; any other exception escapes and fails the test.
bool sessionAccepted(const std::string& origin, const std::string& moviePolicy) {
  try {
    return readSession(origin, moviePolicy).origin == origin;
  } catch (const VelmoraError&) {
    return false;
  }
}

TEST(Endpoints, BuildSettingsNameTheDefaultPanelOrigin) {
  const Endpoints built = Endpoints::fromBuildSettings();
  EXPECT_EQ(built.builtInPanelHost, build::panelHost);
  EXPECT_EQ(built.builtInPanelPort, 8080);
  EXPECT_EQ(built.builtInPanelOrigin(), kDefault);
  EXPECT_EQ(defaultBuiltInPanelOrigin(), kDefault);

  Endpoints loopback;
  loopback.builtInPanelHost = "127.0.0.1";
  loopback.builtInPanelPort = 43117;
  EXPECT_EQ(loopback.builtInPanelOrigin(), kLoopback);
  EXPECT_NE(loopback, built);
}

TEST_F(BuiltInPanelOriginTest, DefaultHoldsUntilAnotherIsInstalled) {
  EXPECT_EQ(builtInPanelOrigin(), kDefault);
  EXPECT_TRUE(sessionAccepted(kDefault, "paid-package"));
  EXPECT_TRUE(isPanelURL(kDefault + "/player_api.php?action=get_live_streams"));
  // The loopback origin is refused here and accepted in the next test, which shows that installing
  // it makes the difference.
  EXPECT_FALSE(isAllowedProviderOrigin(kLoopback));
  EXPECT_FALSE(isPanelURL(kLoopback + "/player_api.php"));
}

TEST_F(BuiltInPanelOriginTest, InstalledLoopbackOriginIsTheBuiltInPanelEverywhere) {
  installBuiltInPanelOrigin(kLoopback);
  EXPECT_EQ(builtInPanelOrigin(), kLoopback);

  // The provider session may name it, also for the paid package that only the built-in panel
  // serves; the compiled-in origin is now an ordinary http origin and refused.
  EXPECT_TRUE(isAllowedProviderOrigin(kLoopback));
  EXPECT_TRUE(sessionAccepted(kLoopback, "paid-package"));
  EXPECT_TRUE(sessionAccepted(kLoopback, "general-audience-only"));
  EXPECT_FALSE(isAllowedProviderOrigin(kDefault));
  EXPECT_FALSE(sessionAccepted(kDefault, "general-audience-only"));

  // Exact text, as for the default.
  EXPECT_FALSE(isAllowedProviderOrigin(kLoopback + "/"));
  EXPECT_FALSE(isAllowedProviderOrigin("http://localhost:43117"));
  EXPECT_FALSE(isAllowedProviderOrigin("http://127.0.0.1:43118"));

  const std::string api = kLoopback + "/player_api.php";
  // A panel URL is the installed origin with the path /player_api.php. A query may follow, but a
  // fragment or another path on the same origin, such as a stream, is refused. The text and QUrl
  // forms must agree.
  EXPECT_TRUE(isPanelURL(api));
  EXPECT_TRUE(isPanelURL(api + "?username=u&password=p&action=get_series"));
  EXPECT_TRUE(isPanelURL(QUrl(QString::fromStdString(api + "?action=get_vod_streams"))));
  EXPECT_FALSE(isPanelURL(api + "#x"));
  EXPECT_FALSE(isPanelURL(kLoopback + "/live/u/p/1.ts"));
  EXPECT_FALSE(isPanelURL(kDefault + "/player_api.php"));
  EXPECT_FALSE(isPanelURL(QUrl(QString::fromStdString(kDefault + "/player_api.php"))));

  // The HTTP client's plain-HTTP origin follows the installed one.
  EXPECT_EQ(HTTPClientSettings::forEndpoints(Endpoints::fromBuildSettings()).panelOrigin,
            kLoopback);

  // Installing the default again must undo everything: the loopback origin loses its rights at
  // once and the paid package is served from the default.
  installBuiltInPanelOrigin(kDefault);
  EXPECT_EQ(builtInPanelOrigin(), kDefault);
  EXPECT_FALSE(isAllowedProviderOrigin(kLoopback));
  EXPECT_TRUE(sessionAccepted(kDefault, "paid-package"));
}

TEST_F(BuiltInPanelOriginTest, AcceptsOnlyPlainHTTPOriginsOfLoopbackOrDNSHosts) {
  struct Case {
    std::string origin;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"http://127.0.0.1:1", true},
      {"http://127.0.0.1:65535", true},
      {"http://127.255.0.9:8080", true},
      {"http://localhost:8080", true},
      {"http://panel.example.net:8080", true},
      {"http://xn--caf-dma.example:80", true},
      {"http://panel-2.example:8080", true},
      {kDefault, true},

      {"http://127.0.0.1", false},
      {"http://127.0.0.1:", false},
      {"http://127.0.0.1:0", false},
      {"http://127.0.0.1:65536", false},
      {"http://127.0.0.1:08080", false},
      {"http://127.0.0.1:+80", false},
      {"http://127.0.0.1:80:80", false},
      {"http://127.0.0.1:8080/", false},
      {"http://127.0.0.1:8080/panel", false},
      {"http://127.0.0.1:8080?x", false},
      {"http://127.0.0.1:8080#x", false},
      {"http://10.0.0.7:8080", false},
      {"http://192.168.1.2:8080", false},
      {"http://127.0.0.01:8080", false},
      {"http://127.0.0.256:8080", false},
      {"http://127.0.0:8080", false},
      {"http://127.1:8080", false},
      {"http://[::1]:8080", false},
      {"http://panel.1:8080", false},
      {"http://Panel.example:8080", false},
      {"http://panel.example.:8080", false},
      {"http://panel..example:8080", false},
      {"http://-panel.example:8080", false},
      {"http://panel-.example:8080", false},
      {"http://pan_el.example:8080", false},
      {"http://café.example:8080", false},
      {"http://caf%C3%A9.example:8080", false},
      {"http://" + std::string(64, 'a') + ".example:8080", false},
      {"http://user@127.0.0.1:8080", false},
      {"http://:8080", false},
      {"https://127.0.0.1:8080", false},
      {"HTTP://127.0.0.1:8080", false},
      {"127.0.0.1:8080", false},
      {" http://127.0.0.1:8080", false},
      {"http://127.0.0.1:8080\n", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.origin);
    // Each case starts from the loopback origin, which is not among the accepted cases. A
    // successful install is therefore visible as a change, and a refused one as no change.
    installBuiltInPanelOrigin(kLoopback);
    if (c.accepted) {
      EXPECT_NO_THROW(installBuiltInPanelOrigin(c.origin));
      EXPECT_EQ(builtInPanelOrigin(), c.origin);
    } else {
      EXPECT_THROW(installBuiltInPanelOrigin(c.origin), std::invalid_argument);
      EXPECT_EQ(builtInPanelOrigin(), kLoopback);  // a refused origin changes nothing
    }
  }
}

TEST_F(BuiltInPanelOriginTest, HandedOutOriginsStayValidAcrossInstalls) {
  installBuiltInPanelOrigin(kLoopback);
  // A reference is kept on purpose, not a copy: the test is about whether the string behind it
  // survives later installs.
  const std::string& first = builtInPanelOrigin();
  installBuiltInPanelOrigin("http://127.0.0.1:43118");
  installBuiltInPanelOrigin(kLoopback);
  EXPECT_EQ(&builtInPanelOrigin(), &first);  // the same origin is kept once
  EXPECT_EQ(first, kLoopback);

  // Readers on other threads always see a whole origin while installs go on.
  std::atomic<bool> stop = false;
  // Counts reads that match none of the three origins installed below, as a half-replaced string
  // would.
  std::atomic<int> torn = 0;
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      while (!stop) {
        const std::string& seen = builtInPanelOrigin();
        if (seen != kLoopback && seen != kDefault && seen != "http://127.0.0.1:43118") ++torn;
      }
    });
  }
  // The origins take turns: i = 0 installs the default, 1 the loopback origin, 2 the one on port
  // 43118, and 3 starts again.
  for (int i = 0; i < 2'000; ++i) {
    installBuiltInPanelOrigin(i % 3 == 0   ? kDefault
                              : i % 3 == 1 ? kLoopback
                                           : "http://127.0.0.1:43118");
  }
  // The readers loop until this flag is set, so setting it after the joins would hang the test.
  // The counter is compared only once all of them have ended.
  stop = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace velmora
