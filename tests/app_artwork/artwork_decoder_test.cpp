/*
 * Feeds image files built in memory to decodeArtwork and checks the size, turn, pixel format and
 * colours of what comes back. A null image is how a refusal shows, so the refusal tests look for
 * that alone. The helpers draw a red top-left quarter on blue, which lets a few corner pixels
 * prove the orientation.
 */
#include <gtest/gtest.h>

#include "app/artwork/artwork_decoder.h"
#include "artwork_images.h"

namespace velmora {
namespace {

using namespace testing_images;

// JPEG changes colours slightly, so each channel may be off by up to 39: 200 passes for 239 but
// not for 240. Red and blue differ by 255 in two channels and cannot be confused.
bool near(QRgb pixel, QColor expected) {
  return std::abs(qRed(pixel) - expected.red()) < 40 &&
         std::abs(qGreen(pixel) - expected.green()) < 40 &&
         std::abs(qBlue(pixel) - expected.blue()) < 40;
}

struct SizeCase {
  ArtworkVariant variant;
  QSize expected;  // after the file's quarter turn
};

class DecodeSizeTest : public testing::TestWithParam<SizeCase> {};

// Stored 3000 × 2000 with the orientation "turn 90° clockwise": shown 2000 × 3000.
TEST_P(DecodeSizeTest, DecodesToTheVariantsSizeWithTheOrientationApplied) {
  // Static, so the large picture is drawn and encoded once for all three variants.
  static const QByteArray turned =
      encoded(marked(3000, 2000), "jpeg", QImageIOHandler::TransformationRotate90);
  const QImage image = decodeArtwork(turned, GetParam().variant);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), GetParam().expected);
  // The red quarter was top left as stored; turned clockwise it is top right.
  EXPECT_TRUE(near(image.pixel(image.width() - 4, 4), Qt::red));
  // Samples lie 4 pixels in from the corners, away from the edges. Had the turn been ignored, this
  // one would be red.
  EXPECT_TRUE(near(image.pixel(4, 4), Qt::blue));
  EXPECT_TRUE(near(image.pixel(image.width() - 4, image.height() - 4), Qt::blue));
  EXPECT_EQ(image.format(), QImage::Format_RGB32);
}

// The longer side is limited to 192, 512 or 1400, and the other follows: 2000 × 192 / 3000 = 128.
INSTANTIATE_TEST_SUITE_P(Variants, DecodeSizeTest,
                         testing::Values(SizeCase{ArtworkVariant::logo, {128, 192}},
                                         SizeCase{ArtworkVariant::poster, {341, 512}},
                                         SizeCase{ArtworkVariant::feature, {933, 1400}}));

TEST(ArtworkDecoderTest, NeverEnlarges) {
  const QImage image = decodeArtwork(png(100, 40), ArtworkVariant::feature);
  EXPECT_EQ(image.size(), QSize(100, 40));
}

TEST(ArtworkDecoderTest, KeepsTransparency) {
  QImage logo(300, 100, QImage::Format_ARGB32);
  logo.fill(Qt::transparent);
  const QImage image = decodeArtwork(encoded(logo, "png"), ArtworkVariant::logo);
  // 300 is brought down to 192, and 100 × 192 / 300 = 64.
  ASSERT_EQ(image.size(), QSize(192, 64));
  EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(qAlpha(image.pixel(10, 10)), 0);
}

// Each format artwork comes in is told by its bytes and decoded by its own decoder alone.
TEST(ArtworkDecoderTest, DecodesEachFormatArtworkComesIn) {
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(QColor(200, 40, 40));
  for (const char* format : {"png", "jpeg", "webp", "bmp"}) {
    const QImage image = decodeArtwork(encoded(picture, format), ArtworkVariant::poster);
    ASSERT_EQ(image.size(), QSize(40, 30)) << format;
    EXPECT_TRUE(near(image.pixel(20, 15), QColor(200, 40, 40))) << format;
  }
}

TEST(ArtworkDecoderTest, ThePixelLimitIsCheckedOnTheDeclaredSize) {
  // Whole, valid files on either side of a limit of 400 pixels.
  EXPECT_FALSE(decodeArtwork(png(20, 20), ArtworkVariant::logo, 400).isNull());
  // The product counts, not either side: 20 × 21 = 420 is over 400, and so is 21 × 20 below.
  EXPECT_TRUE(decodeArtwork(png(20, 21), ArtworkVariant::logo, 400).isNull());
  EXPECT_TRUE(decodeArtwork(jpeg(21, 20), ArtworkVariant::logo, 400).isNull());
}

TEST(ArtworkDecoderTest, RefusesWhatIsNotAWholeImage) {
  const QByteArray whole = jpeg(600, 900);
  // The whole file must decode first, so that the shortened copies can only be refused for what
  // was cut off.
  ASSERT_FALSE(decodeArtwork(whole, ArtworkVariant::poster).isNull());
  QImage transparentGif(8, 8, QImage::Format_ARGB32);
  transparentGif.fill(Qt::red);
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"empty", {}},
      {"text", "<html>not found</html>"},
      {"truncated JPEG", whole.left(whole.size() / 2)},
      {"JPEG cut before its end marker", whole.chopped(2)},
      {"truncated PNG", png(300, 200).chopped(20)},
      {"PNG chunk longer than the file", [] {
         QByteArray bytes = png(30, 20);
         // Offset 33 is the 8-byte signature plus the 25-byte IHDR chunk. The inserted chunk
         // claims 8,388,607 bytes but brings 3. Its first byte is zero, so the length 11 has to be
         // given or the text would end at once.
         bytes.insert(33, QByteArray("\x00\x7f\xff\xfftEXtabc", 11));  // after IHDR
         return bytes;
       }()},
      {"huge declared PNG", pngHeaderOnly(100'000, 100'000)},
      {"over the pixel limit", pngHeaderOnly(8'000, 5'001)},
      {"zero width", pngHeaderOnly(0, 10)},
      {"format kept out", encoded(transparentGif, "tiff")},
      {"GIF kept out", encoded(transparentGif, "gif")},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(decodeArtwork(c.bytes, ArtworkVariant::poster).isNull()) << c.name;
  }
}

}  // namespace
}  // namespace velmora
