// The video item draws a session's pictures letterboxed on black, offscreen.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QQuickWindow>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>

#include "app/player_core/vlc_session.h"
#include "app/player_video/video_item.h"
#include "tools/stream-server/stream_server.h"

namespace velmora {
namespace {

bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = std::chrono::seconds(40)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
  return condition();
}

void fill(VideoFrameSink& sink, std::uint32_t width, std::uint32_t height, std::uint32_t rgb) {
  const std::uint32_t pitch = sink.configure(width, height);
  auto* bytes = static_cast<std::uint8_t*>(sink.lockBuffer());
  for (std::uint32_t row = 0; row < height; ++row) {
    for (std::uint32_t column = 0; column < width; ++column) {
      std::memcpy(bytes + row * pitch + column * 4, &rgb, 4);
    }
  }
  sink.unlockBuffer();
  sink.present();
}

void save(const QImage& image, const char* name) {
  QDir().mkpath(VELMORA_SCREENSHOT_DIR);
  image.save(QStringLiteral(VELMORA_SCREENSHOT_DIR "/%1.png").arg(QString::fromUtf8(name)));
}

class VideoItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(640, 240);
    item = new VideoItem(window.contentItem());
    item->setSize(QSizeF(640, 240));
    window.show();
  }

  QImage grab() {
    QCoreApplication::processEvents();
    return window.grabWindow();
  }

  // The colour at (x, y) of a fresh grab, as 0xRRGGBB.
  QRgb at(int x, int y) { return grab().pixel(x, y) & 0xffffff; }

  QQuickWindow window;
  VideoItem* item = nullptr;
};

// The item takes each picture's pixels instead of copying them, and gives back the buffer it
// no longer draws, which the engine decodes into after the next picture.
TEST(VideoFrameSinkTake, HandsThePixelsOverAndRecyclesTheSpare) {
  VideoFrameSink sink;
  fill(sink, 4, 2, 0x00ff0000);
  EXPECT_EQ(sink.pixelAt(1, 1), 0x00ff0000u);
  std::vector<std::uint8_t> spare(32, 0);
  const std::uint8_t* spareBytes = spare.data();
  VideoFrameSink::Frame taken;
  ASSERT_TRUE(sink.takeIfNewer(0, taken, spare));
  EXPECT_EQ(taken.width, 4u);
  EXPECT_EQ(taken.height, 2u);
  std::uint32_t pixel = 0;
  std::memcpy(&pixel, taken.pixels.data() + taken.pitch + 4, 4);
  EXPECT_EQ(pixel, 0x00ff0000u);
  EXPECT_TRUE(spare.empty());
  EXPECT_EQ(sink.pixelAt(1, 1), 0u);  // the picture left with its pixels
  EXPECT_FALSE(sink.takeIfNewer(taken.serial, taken, spare));

  sink.present();  // the picture decoded meanwhile
  EXPECT_EQ(sink.lockBuffer(), spareBytes);
}

TEST(VideoItemLetterbox, FitsThePictureInsideTheBounds) {
  struct Case {
    QRectF bounds;
    QSizeF size;
    double aspect;
    QRectF expected;
  };
  const Case cases[] = {
      {{0, 0, 640, 240}, {320, 240}, 0, {160, 0, 320, 240}},  // bars left and right
      {{0, 0, 320, 480}, {320, 240}, 0, {0, 120, 320, 240}},  // bars above and below
      {{0, 0, 640, 240}, {320, 240}, 16.0 / 9, {106.6667, 0, 426.6667, 240}},
      {{0, 0, 640, 240}, {0, 0}, 0, {}},
  };
  for (const Case& c : cases) {
    const QRectF got = VideoItem::letterbox(c.bounds, c.size, c.aspect);
    EXPECT_NEAR(got.x(), c.expected.x(), 0.01);
    EXPECT_NEAR(got.y(), c.expected.y(), 0.01);
    EXPECT_NEAR(got.width(), c.expected.width(), 0.01);
    EXPECT_NEAR(got.height(), c.expected.height(), 0.01);
  }
}

TEST_F(VideoItemTest, DrawsThePictureLetterboxedOnBlackAndFollowsTheChosenAspect) {
  auto sink = std::make_shared<VideoFrameSink>();
  item->setSink(sink);
  EXPECT_EQ(at(320, 120), 0x000000u);
  fill(*sink, 320, 240, 0x00ff0000);
  ASSERT_TRUE(eventually([&] { return at(320, 120) == 0xff0000u; }));
  EXPECT_EQ(at(100, 120), 0x000000u);  // inside the left bar
  save(grab(), "letterbox-4-3");
  sink->setDisplayAspect(16.0 / 9);
  EXPECT_TRUE(eventually([&] { return at(120, 120) == 0xff0000u; }));
  save(grab(), "letterbox-16-9");
  sink->release();
  EXPECT_TRUE(eventually([&] { return at(320, 120) == 0x000000u; }));
}

// Pictures of one size take turns in the item's two buffers: each grab shows the newest one,
// never the one before, and a new size starts over.
TEST_F(VideoItemTest, EachNewPictureIsTheOneDrawnAcrossSizes) {
  auto sink = std::make_shared<VideoFrameSink>();
  item->setSink(sink);
  const std::uint32_t colours[] = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00, 0x00ffff};
  for (const std::uint32_t width : {320u, 640u}) {
    for (const std::uint32_t colour : colours) {
      SCOPED_TRACE(colour);
      fill(*sink, width, 240, colour);
      EXPECT_TRUE(eventually([&] { return at(320, 120) == colour; }, std::chrono::seconds(5)));
    }
  }
}

TEST_F(VideoItemTest, DrawsTheEnginesDecodedClip) {
  fake::StreamServer server;
  ASSERT_TRUE(server.start());
  server.setRoute("/colour.ts",
                  fake::StreamRoute::ofFile(QStringLiteral(VELMORA_MEDIA_DIR "/colour.ts")));
  VLCSession session;
  item->setSink(session.videoSink());
  session.load(server.url("/colour.ts").toString().toStdString(), false, false, false, 0);
  auto isRed = [](QRgb c) { return qRed(c) > 180 && qGreen(c) < 80 && qBlue(c) < 80; };
  auto isBlue = [](QRgb c) { return qBlue(c) > 180 && qRed(c) < 80 && qGreen(c) < 80; };
  ASSERT_TRUE(eventually([&] { return isRed(at(320, 120)); }));
  EXPECT_EQ(at(20, 120), 0x000000u);
  // 4:3 in a 640 x 240 item: the picture spans 160...480, whatever shape the engine hands over
  // (the media's aspect arrives with the samples the controller takes).
  EXPECT_TRUE(eventually([&] {
    session.snapshot([](VLCPlaybackSnapshot) {});
    return isRed(at(165, 120)) && isRed(at(474, 120));
  }));
  EXPECT_EQ(at(150, 120), 0x000000u);
  EXPECT_EQ(at(490, 120), 0x000000u);
  save(grab(), "engine-red");
  EXPECT_TRUE(eventually([&] { return isBlue(at(320, 120)); }));
  save(grab(), "engine-blue");
  session.close();
}

}  // namespace
}  // namespace velmora
