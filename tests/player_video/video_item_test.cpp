// The video item draws a session's pictures letterboxed on black, offscreen.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QQuickWindow>
#include <QThread>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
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

// Y'CbCr of an 0xRRGGBB colour in limited range, by BT.709 or BT.601.
std::array<std::uint8_t, 3> yuvOf(std::uint32_t rgb, bool bt709) {
  const double r = (rgb >> 16) & 0xff;
  const double g = (rgb >> 8) & 0xff;
  const double b = rgb & 0xff;
  auto level = [](double value) { return std::uint8_t(std::lround(value)); };
  if (bt709) {
    return {level(16 + (46.559 * r + 156.629 * g + 15.812 * b) / 255),
            level(128 + (-25.664 * r - 86.336 * g + 112 * b) / 255),
            level(128 + (112 * r - 101.730 * g - 10.270 * b) / 255)};
  }
  return {level(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255),
          level(128 + (-37.797 * r - 74.203 * g + 112 * b) / 255),
          level(128 + (112 * r - 93.786 * g - 18.214 * b) / 255)};
}

// Presents a picture whose column x has the colour `colourOf(x)` (chroma taken at even
// columns, as 4:2:0 keeps it), by the colour rule for its size.
void fill(VideoFrameSink& sink, std::uint32_t width, std::uint32_t height,
          const std::function<std::uint32_t(std::uint32_t)>& colourOf) {
  const VideoFrameSink::Layout layout = sink.configure(width, height, false);
  const bool bt709 = VideoFrameSink::usesBT709(width, height);
  void* planes[3];
  sink.lockPlanes(planes);
  for (std::size_t plane = 0; plane < 3; ++plane) {
    for (std::uint32_t row = 0; row < layout.lines[plane]; ++row) {
      auto* bytes = static_cast<std::uint8_t*>(planes[plane]) + row * layout.pitches[plane];
      const std::uint32_t columns = plane == 0 ? width : (width + 1) / 2;
      for (std::uint32_t column = 0; column < columns; ++column) {
        bytes[column] = yuvOf(colourOf(plane == 0 ? column : column * 2), bt709)[plane];
      }
    }
  }
  sink.present();
}

void fill(VideoFrameSink& sink, std::uint32_t width, std::uint32_t height, std::uint32_t rgb) {
  fill(sink, width, height, [rgb](std::uint32_t) { return rgb; });
}

// Within the rounding that a trip through Y'CbCr costs.
bool near(QRgb got, std::uint32_t expected) {
  auto close = [](int a, int b) { return std::abs(a - b) <= 3; };
  return close(qRed(got), int((expected >> 16) & 0xff)) &&
         close(qGreen(got), int((expected >> 8) & 0xff)) && close(qBlue(got), int(expected & 0xff));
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
  EXPECT_TRUE(near(sink.pixelAt(1, 1), 0xff0000));
  std::vector<std::uint8_t> spare(VideoFrameSink::layoutFor(4, 2).bytes, 0);
  const std::uint8_t* spareBytes = spare.data();
  VideoFrameSink::Frame taken;
  ASSERT_TRUE(sink.takeIfNewer(0, taken, spare));
  EXPECT_EQ(taken.width, 4u);
  EXPECT_EQ(taken.height, 2u);
  EXPECT_EQ(taken.pixels[taken.layout.pitches[0] + 1], yuvOf(0xff0000, false)[0]);
  EXPECT_EQ(taken.pixels[taken.layout.offsets[2]], yuvOf(0xff0000, false)[2]);
  EXPECT_TRUE(spare.empty());
  EXPECT_EQ(sink.pixelAt(1, 1), 0u);  // the picture left with its pixels
  EXPECT_FALSE(sink.takeIfNewer(taken.serial, taken, spare));

  sink.present();  // the picture decoded meanwhile
  void* planes[3];
  sink.lockPlanes(planes);
  EXPECT_EQ(planes[0], spareBytes);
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

// A picture is converted at the size it shows, never above what the source has.
TEST(VideoItemPictureSize, IsTheShownSizeCappedByTheSource) {
  struct Case {
    QSizeF shown;  // device pixels
    QSize source;
    QSize expected;
  };
  const Case cases[] = {
      {{1280, 720}, {1920, 1080}, {1280, 720}},    // a 1080p film in a 720p window
      {{1920, 1080}, {1920, 1080}, {1920, 1080}},  // full screen: the source's own size
      {{3840, 2160}, {1920, 1080}, {1920, 1080}},  // larger than the source: not enlarged
      {{1024, 576}, {720, 576}, {720, 576}},       // anamorphic: the texture stretches it
      {{426.6667, 240}, {1920, 1080}, {427, 240}},
      {{640, 480}, {0, 0}, {}},    // nothing decoded yet
      {{0, 0}, {1920, 1080}, {}},  // the item has no size
      {{0.4, 100}, {1920, 1080}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VideoItem::pictureSize(c.shown, c.source), c.expected)
        << c.shown.width() << "x" << c.shown.height();
  }
}

// The sink reads its 4:2:0 pixels back as RGB by the rule for the picture's size and range.
TEST(VideoFrameSinkPixels, ReadsBackTheColourOfEachMatrixAndRange) {
  struct Case {
    int y, u, v;
    bool bt709, fullRange;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {81, 90, 240, false, false, 0xff0000},   // BT.601 limited red
      {63, 102, 240, true, false, 0xff0000},   // BT.709 limited red
      {76, 85, 255, false, true, 0xfe0000},    // BT.601 full-range red (255 clips)
      {235, 128, 128, true, false, 0xffffff},  // limited white, either matrix
      {16, 128, 128, false, false, 0x000000},
      {0, 128, 128, false, false, 0x000000},  // below black clamps
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(near(rgbOfYUV(c.y, c.u, c.v, c.bt709, c.fullRange), c.expected))
        << c.y << " " << c.u << " " << c.v << " -> " << std::hex
        << rgbOfYUV(c.y, c.u, c.v, c.bt709, c.fullRange);
  }
  EXPECT_FALSE(VideoFrameSink::usesBT709(720, 576));
  EXPECT_TRUE(VideoFrameSink::usesBT709(1280, 720));
}

// Alternating black and white columns: drawn at half their size they average to grey (the
// picture was scaled while converted, not sampled); when the item grows to the picture's own
// size, the same paused picture is converted again and every column shows.
TEST_F(VideoItemTest, ConvertsAtTheShownSizeAndAgainWhenTheItemGrows) {
  auto sink = std::make_shared<VideoFrameSink>();
  item->setSink(sink);
  fill(*sink, 1280, 480, [](std::uint32_t x) { return x % 2 ? 0xffffffu : 0x000000u; });
  ASSERT_TRUE(eventually([&] { return near(at(320, 120), 0x808080); }, std::chrono::seconds(5)))
      << std::hex << at(320, 120);
  window.resize(1280, 480);
  item->setSize(QSizeF(1280, 480));
  EXPECT_TRUE(eventually(
      [&] {
        const QImage image = grab();
        return near(image.pixel(640, 240), 0x000000) && near(image.pixel(641, 240), 0xffffff) &&
               near(image.pixel(1001, 100), 0xffffff);
      },
      std::chrono::seconds(5)));
}

// An HD picture drawn small is still read by the HD colour rule (BT.601 would turn its red to
// 0xe90002).
TEST_F(VideoItemTest, KeepsTheSourcesColourRuleWhenDrawnSmaller) {
  auto sink = std::make_shared<VideoFrameSink>();
  item->setSink(sink);
  for (const std::uint32_t colour : {0xff0000u, 0x00ff00u, 0x0000ffu}) {
    SCOPED_TRACE(colour);
    fill(*sink, 1280, 720, colour);
    EXPECT_TRUE(eventually([&] { return near(at(320, 120), colour); }, std::chrono::seconds(5)))
        << std::hex << at(320, 120);
  }
}

// A full-range picture ("J420") is read by its own levels: read as limited range, its level
// 16 would be black and its level 235 white.
TEST_F(VideoItemTest, DrawsAFullRangePictureByItsLevels) {
  auto sink = std::make_shared<VideoFrameSink>();
  item->setSink(sink);
  struct Case {
    std::uint8_t y, u, v;
    std::uint32_t expected;
  };
  for (const Case& c :
       {Case{16, 128, 128, 0x101010}, Case{235, 128, 128, 0xebebeb}, Case{76, 85, 255, 0xfe0000}}) {
    SCOPED_TRACE(c.expected);
    // Drawn at half its size: through the shrink as well as the conversion.
    const VideoFrameSink::Layout layout = sink->configure(640, 480, true);
    void* planes[3];
    sink->lockPlanes(planes);
    const std::uint8_t levels[3] = {c.y, c.u, c.v};
    for (std::size_t plane = 0; plane < 3; ++plane) {
      std::memset(planes[plane], levels[plane],
                  std::size_t(layout.pitches[plane]) * layout.lines[plane]);
    }
    sink->present();
    EXPECT_TRUE(eventually([&] { return near(at(320, 120), c.expected); }, std::chrono::seconds(5)))
        << std::hex << at(320, 120);
  }
}

TEST_F(VideoItemTest, DrawsThePictureLetterboxedOnBlackAndFollowsTheChosenAspect) {
  auto sink = std::make_shared<VideoFrameSink>();
  item->setSink(sink);
  EXPECT_EQ(at(320, 120), 0x000000u);
  fill(*sink, 320, 240, 0x00ff0000);
  ASSERT_TRUE(eventually([&] { return near(at(320, 120), 0xff0000); }));
  EXPECT_EQ(at(100, 120), 0x000000u);  // inside the left bar
  save(grab(), "letterbox-4-3");
  sink->setDisplayAspect(16.0 / 9);
  EXPECT_TRUE(eventually([&] { return near(at(120, 120), 0xff0000); }));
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
      EXPECT_TRUE(eventually([&] { return near(at(320, 120), colour); }, std::chrono::seconds(5)));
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
