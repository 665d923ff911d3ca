#include <gtest/gtest.h>

#include <QString>
#include <QUrl>

#include <string>
#include <vector>

#include <velmora/build_settings.h>

#include "core/replies/service_readers.h"

namespace velmora {
namespace {

struct Verdict {
  std::string text;
  bool expected;
};

std::string upperCased(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

const std::string kHost = velmora::build::panelHost;

TEST(BuiltInPanelOrigin, IsPlainHTTPOnPort8080WithoutPath) {
  EXPECT_EQ(builtInPanelOrigin(), "http://" + kHost + ":8080");
  EXPECT_EQ(&builtInPanelOrigin(), &builtInPanelOrigin());  // computed once
}

TEST(ProviderOrigin, AcceptsOnlyCanonicalHTTPSOriginsAndTheBuiltInPanel) {
  const std::string builtIn = builtInPanelOrigin();
  const std::vector<Verdict> cases = {
      {builtIn, true},
      {"https://cdn.example.com", true},
      {"https://cdn.example.com:8443", true},
      {"https://cdn.example.com:1", true},
      {"https://cdn.example.com:65535", true},
      {"https://xn--caf-dma.example", true},
      {"https://10.0.0.7:8000", true},
      // the built-in host over https is an ordinary https origin
      {"https://" + kHost + ":8080", true},

      {"https://cdn.example.com:443", false},
      {"https://cdn.example.com:0", false},
      {"https://cdn.example.com:65536", false},
      {"https://cdn.example.com:08443", false},
      {"https://cdn.example.com:", false},
      {"https://cdn.example.com:+8443", false},
      {"https://cdn.example.com:8443:1", false},
      {"https://cdn.example.com/", false},
      {"https://cdn.example.com/panel", false},
      {"https://Cdn.example.com", false},
      {"HTTPS://cdn.example.com", false},
      {"http://cdn.example.com", false},
      {"ftp://cdn.example.com", false},
      {"https://user@cdn.example.com", false},
      {"https://user:secret@cdn.example.com", false},
      {"https://cdn.example.com?x=1", false},
      {"https://cdn.example.com#top", false},
      {"https://cdn.example.com\\", false},
      {"https://cdn.example.com%2F", false},
      {"https://caf%C3%A9.example", false},
      {"https://café.example", false},
      {"https://[::1]", false},
      {"https://", false},
      {"https://:8443", false},
      {"https:cdn.example.com", false},
      {"//cdn.example.com", false},
      {"", false},
      {" https://cdn.example.com", false},
      {"https://cdn.example.com ", false},
      {"https://cdn.example.com\n", false},
      {"https://cdn example.com", false},
      // the built-in panel must be named exactly
      {builtIn + "/", false},
      {builtIn + "\n", false},
      {"http://" + upperCased(kHost) + ":8080", false},
      {"http://" + kHost, false},
      {"http://" + kHost + ":8081", false},
      {"http://" + kHost + ":80", false},
  };
  for (const Verdict& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(isAllowedProviderOrigin(c.text), c.expected);
  }
}

TEST(PanelURL, OnlyThePlayerAPIOfTheBuiltInPanel) {
  const std::string origin = builtInPanelOrigin();
  const std::string api = origin + "/player_api.php";
  const std::vector<Verdict> cases = {
      {api, true},
      {api + "?", true},
      {api + "?username=u%20x&password=p%2B&action=get_live_streams", true},
      {api + "?action=get_series_info&series_id=7", true},

      {api + "#top", false},
      {api + "?action=x#top", false},
      {api + "#", false},
      {api + "/", false},
      {api + "x", false},
      {origin + "/player_api.PHP", false},
      {origin + "/player%5Fapi.php", false},
      {origin + "/live/u/p/1.ts", false},
      {origin + "/", false},
      {origin, false},
      {origin + "//player_api.php", false},
      {"https://" + kHost + ":8080/player_api.php", false},
      {"http://user@" + kHost + ":8080/player_api.php", false},
      {"http://user:pw@" + kHost + ":8080/player_api.php", false},
      {"http://" + kHost + "/player_api.php", false},
      {"http://" + kHost + ":80/player_api.php", false},
      {"http://" + kHost + ":8081/player_api.php", false},
      {"http://" + upperCased(kHost) + ":8080/player_api.php", false},
      {"http://cdn.example.com:8080/player_api.php", false},
      {"/player_api.php", false},
      {api + "?a=b c", false},
      {api + "?a=\\", false},
      {api + "\n", false},
      {"", false},
  };
  for (const Verdict& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(isPanelURL(c.text), c.expected);
  }
}

TEST(PanelURL, QtFormJudgesTheURLAsItWouldBeSent) {
  const std::string api = builtInPanelOrigin() + "/player_api.php";
  const auto url = [](const std::string& text) { return QUrl(QString::fromStdString(text)); };
  EXPECT_TRUE(isPanelURL(url(api + "?action=get_vod_streams")));
  EXPECT_FALSE(isPanelURL(url(api + "#x")));
  EXPECT_FALSE(isPanelURL(url("http://u@" + kHost + ":8080/player_api.php")));
  EXPECT_FALSE(isPanelURL(url("https://" + kHost + ":8080/player_api.php")));
  EXPECT_FALSE(isPanelURL(url("http://" + kHost + ":8080/other")));
  EXPECT_FALSE(isPanelURL(QUrl()));
  EXPECT_FALSE(isPanelURL(url("player_api.php")));
  // Qt lower-cases a host when it parses it: the address it sends is the panel's own.
  EXPECT_TRUE(isPanelURL(url("http://" + upperCased(kHost) + ":8080/player_api.php")));
}

}  // namespace
}  // namespace velmora
