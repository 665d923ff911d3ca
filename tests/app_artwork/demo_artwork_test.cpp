/*
 * Loads the demo catalogue's pictures through the artwork cache, so that the addresses in the
 * catalogue, the server's replies and the decoding are checked together. The artwork is installed
 * on the server and the catalogue pointed at it before the JSON is parsed, because the test reads
 * its addresses out of that JSON.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "artwork_cache_fixture.h"
#include "tools/fake-service/demo_artwork.h"
#include "tools/fake-service/panel_catalogue.h"

namespace velmora {
namespace {

using DemoArtworkTest = ArtworkCacheFixture;

// The demo catalogue's pictures come from the loopback server and load like any artwork.
TEST_F(DemoArtworkTest, TheDemoCataloguesArtworkLoadsThroughTheCache) {
  fake::installDemoArtwork(server, QStringLiteral(VELMORA_DEMO_ARTWORK_DIR));
  fake::PanelCatalogue catalogue = fake::PanelCatalogue::generate({4, 4, 2}, 7);
  fake::pointAtDemoArtwork(catalogue, server);
  const auto film = nlohmann::json::parse(catalogue.vodStreams).at(0);
  const auto channel = nlohmann::json::parse(catalogue.liveStreams).at(0);
  const auto series = nlohmann::json::parse(catalogue.series).at(0);

  const QImage poster = load(QString::fromStdString(film.at("stream_icon").get<std::string>()));
  EXPECT_EQ(poster.size(), QSize(341, 512));
  const QImage logo = load(QString::fromStdString(channel.at("stream_icon").get<std::string>()),
                           ArtworkVariant::logo);
  EXPECT_EQ(logo.size(), QSize(192, 192));
  EXPECT_TRUE(logo.hasAlphaChannel());
  EXPECT_FALSE(load(QString::fromStdString(series.at("cover").get<std::string>())).isNull());
  const std::string hero = fake::demoArtworkURL(server, "hero", 3);
  // The 1400 limit applies to the longer side, which is the width here and the height for an
  // upright poster.
  EXPECT_EQ(load(QString::fromStdString(hero), ArtworkVariant::feature).size(), QSize(1400, 787));

  // Only the build's own file names are answered.
  EXPECT_TRUE(load(url("/artwork/stamp")).isNull());
  EXPECT_TRUE(load(url("/artwork/%2e%2e/poster-1.jpg")).isNull());
}

}  // namespace
}  // namespace velmora
