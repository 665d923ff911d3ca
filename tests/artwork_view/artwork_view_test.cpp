#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <memory>

#include "app/artwork/artwork_cache.h"
#include "app_artwork/artwork_cache_fixture.h"
#include "app/shell/application_objects.h"
#include "core/async/manual_clock.h"
#include "tools/fake-service/demo_artwork.h"
#include "tools/fake-service/fake_http_server.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using fake::ScriptedReply;

QByteArray pngOf(QSize size, QColor color) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, "png").write(image);
  return bytes;
}

ScriptedReply picture(QSize size, QColor color, std::chrono::milliseconds delay = 0ms) {
  ScriptedReply reply;
  reply.body = pngOf(size, color);
  reply.withHeader("Content-Type", "image/png");
  reply.delay = delay;
  return reply;
}

bool near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
         std::abs(a.blue() - b.blue()) < 24;
}

// Artwork views in a window, fed by a cache that trusts the test server.
class ArtworkViewTest : public ::testing::Test {
 protected:
  ArtworkViewTest() : server(fake::FakeHttpServer::Scheme::https) {}

  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(server.start());
    cache = std::make_unique<ArtworkCache>(
        trustingSettings(server, folder.path().toStdString(), clock));
    ArtworkCache::setShared(cache.get());
    prepareEngine(engine);
    window.resize(400, 400);
    window.setColor(Qt::black);
  }

  void TearDown() override {
    views.clear();
    ArtworkCache::setShared(nullptr);
  }

  QString url(const char* path) const { return server.url(path).toString(QUrl::FullyEncoded); }

  QQuickItem* view(const QString& artwork, bool fit, QRectF frame = {0, 0, 120, 180}) {
    QQmlComponent component(&engine);
    component.setData(R"(
      import QtQuick
      import Velmora.Artwork
      Artwork { icon: "film"; variant: 512 }
    )", QUrl());
    QVariantMap properties{{"url", artwork}, {"fit", fit}, {"x", frame.x()}, {"y", frame.y()},
                           {"width", frame.width()}, {"height", frame.height()}};
    auto* item = qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties));
    EXPECT_NE(item, nullptr) << component.errorString().toStdString();
    if (!item) return nullptr;
    item->setParentItem(window.contentItem());
    views.emplace_back(item);
    return item;
  }

  static bool hasImage(QQuickItem* item) { return item->property("hasImage").toBool(); }
  // The placeholder symbol is made only while it shows.
  static bool placeholderShown(QQuickItem* item) {
    const auto* symbol = item->findChild<QQuickItem*>("artworkPlaceholder");
    return symbol != nullptr && symbol->isVisible();
  }

  void preload(const QString& artwork) {
    QFuture<QImage> future = cache->loadImage(artwork, ArtworkVariant::poster);
    ASSERT_TRUE(fake::waitUntil([&] { return future.isFinished(); }));
  }

  QImage grab() {
    window.show();
    EXPECT_TRUE(fake::waitUntil([&] { return window.isExposed(); }));
    return window.grabWindow();
  }

  void save(const QImage& image, const char* name) {
    QDir().mkpath(VELMORA_SCREENSHOT_DIR);
    image.save(QStringLiteral(VELMORA_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name)));
  }

  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(800'000'000);
  QTemporaryDir folder;
  fake::FakeHttpServer server;
  std::unique_ptr<ArtworkCache> cache;
  QQmlEngine engine;
  QQuickWindow window;
  std::vector<std::unique_ptr<QQuickItem>> views;
};

TEST_F(ArtworkViewTest, AMemoryHitShowsBeforeAnyLoadRuns) {
  server.setReply("GET", "/red.png", picture({200, 300}, Qt::red));
  preload(url("/red.png"));
  QQuickItem* item = view(url("/red.png"), false);
  EXPECT_TRUE(hasImage(item));  // no event loop ran since creation
  EXPECT_FALSE(placeholderShown(item));
  EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(ArtworkViewTest, AMissShowsThePlaceholderUntilTheImageArrives) {
  server.setReply("GET", "/slow.png", picture({200, 300}, Qt::green, 200ms));
  QQuickItem* item = view(url("/slow.png"), false);
  EXPECT_FALSE(hasImage(item));
  EXPECT_TRUE(placeholderShown(item));
  EXPECT_TRUE(fake::waitUntil([&] { return hasImage(item); }));
  EXPECT_FALSE(placeholderShown(item));
  EXPECT_TRUE(near(grab().pixelColor(60, 90), Qt::green));
}

TEST_F(ArtworkViewTest, AReusedViewNeverShowsThePreviousItemsImage) {
  server.setReply("GET", "/a.png", picture({200, 300}, Qt::red));
  server.setReply("GET", "/b.png", picture({200, 300}, Qt::blue, 300ms));
  preload(url("/a.png"));
  QQuickItem* item = view(url("/a.png"), false);
  ASSERT_TRUE(hasImage(item));
  item->setProperty("url", url("/b.png"));
  EXPECT_FALSE(hasImage(item));  // at once, not when the new load ends
  EXPECT_TRUE(near(grab().pixelColor(10, 10), QColor(28, 26, 29)));
  // Back to the first before the second arrives: its late result must not take over.
  item->setProperty("url", url("/a.png"));
  EXPECT_TRUE(hasImage(item));
  ASSERT_TRUE(fake::waitUntil([&] { return server.requestsTo("/b.png").size() == 1; }));
  ASSERT_TRUE(fake::waitUntil(
      [&] { return !cache->cachedImage(url("/b.png"), ArtworkVariant::poster).isNull(); }));
  fake::waitUntil([] { return false; }, 100ms);
  EXPECT_TRUE(near(grab().pixelColor(60, 90), Qt::red));
  // The other size class is another key.
  item->setProperty("variant", 1400);
  EXPECT_FALSE(hasImage(item));
}

TEST_F(ArtworkViewTest, EmptyAndFailedAddressesKeepThePlaceholder) {
  server.setReply("GET", "/gone.png", ScriptedReply::statusOnly(404));
  QQuickItem* empty = view(QString(), false);
  QQuickItem* failed = view(url("/gone.png"), true, {200, 0, 120, 180});
  ASSERT_TRUE(fake::waitUntil([&] { return server.requestCount() == 1; }));
  fake::waitUntil([] { return false; }, 200ms);
  EXPECT_FALSE(hasImage(empty));
  EXPECT_FALSE(hasImage(failed));
  EXPECT_TRUE(placeholderShown(empty));
  // Drawn again within 20 s: no new download.
  QQuickItem* again = view(url("/gone.png"), true, {200, 200, 120, 180});
  fake::waitUntil([] { return false; }, 200ms);
  EXPECT_FALSE(hasImage(again));
  EXPECT_EQ(server.requestCount(), 1);
  const QImage shot = grab();
  save(shot, "artwork-placeholders");
  EXPECT_TRUE(near(shot.pixelColor(5, 5), QColor(28, 26, 29)));  // filling: dark surface
  EXPECT_TRUE(near(shot.pixelColor(205, 5), Qt::white));         // fitting: white
}

TEST_F(ArtworkViewTest, FitShowsTheWholePictureOnWhiteAndFillCropsTheCentre) {
  // A wide logo: left half orange, right half teal, in tall frames.
  QImage wide(400, 100, QImage::Format_RGB32);
  wide.fill(QColor(255, 140, 0));
  for (int y = 0; y < 100; ++y) {
    for (int x = 200; x < 400; ++x) wide.setPixelColor(x, y, QColor(0, 128, 128));
  }
  ScriptedReply reply;
  QBuffer buffer(&reply.body);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, "png").write(wide);
  server.setReply("GET", "/wide.png", reply);
  preload(url("/wide.png"));
  view(url("/wide.png"), true, {0, 0, 120, 180});
  view(url("/wide.png"), false, {200, 0, 120, 180});
  const QImage shot = grab();
  save(shot, "artwork-fit-and-fill");
  // Fit: 120 × 30 centred, white bands above and below.
  EXPECT_TRUE(near(shot.pixelColor(60, 20), Qt::white));
  EXPECT_TRUE(near(shot.pixelColor(60, 160), Qt::white));
  EXPECT_TRUE(near(shot.pixelColor(10, 90), QColor(255, 140, 0)));
  EXPECT_TRUE(near(shot.pixelColor(110, 90), QColor(0, 128, 128)));
  // Fill: the centre 72 × 100 of the picture over the whole frame, which meets both halves.
  EXPECT_TRUE(near(shot.pixelColor(205, 5), QColor(255, 140, 0)));
  EXPECT_TRUE(near(shot.pixelColor(315, 175), QColor(0, 128, 128)));
  // Nothing is drawn outside the frame.
  EXPECT_TRUE(near(shot.pixelColor(330, 90), Qt::black));
}

// The demo run's own pictures in the three size classes, as the browsing screens will show them.
TEST_F(ArtworkViewTest, TheDemoArtworkShowsInEachSizeClass) {
  fake::installDemoArtwork(server, QStringLiteral(VELMORA_DEMO_ARTWORK_DIR));
  const auto address = [&](const char* kind, std::size_t seed) {
    return QString::fromStdString(fake::demoArtworkURL(server, kind, seed));
  };
  window.resize(760, 300);
  window.setColor(QColor(16, 15, 17));
  std::vector<QQuickItem*> shown;
  for (int i = 0; i < 3; ++i) {
    shown.push_back(view(address("poster", std::size_t(i)), false, {20.0 + i * 130, 20, 120, 180}));
  }
  for (int i = 0; i < 2; ++i) {
    QQuickItem* logo = view(address("logo", std::size_t(i)), true, {420.0 + i * 90, 20, 80, 80});
    logo->setProperty("variant", 192);
    logo->setProperty("icon", "tv");
    shown.push_back(logo);
  }
  QQuickItem* hero = view(address("hero", 1), false, {420, 120, 320, 160});
  hero->setProperty("variant", 1400);
  shown.push_back(hero);
  shown.push_back(view(QString(), false, {20, 210, 120, 80}));  // no artwork: placeholder
  ASSERT_TRUE(fake::waitUntil([&] {
    return std::all_of(shown.begin(), shown.end() - 1, [](QQuickItem* item) { return hasImage(item); });
  }));
  const QImage shot = grab();
  save(shot, "artwork-demo");
  EXPECT_TRUE(near(shot.pixelColor(425, 25), Qt::white));  // a logo fits on white
}

}  // namespace
}  // namespace velmora
