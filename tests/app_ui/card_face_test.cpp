#include <gtest/gtest.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>

#include <cmath>

#include "app/browse/card_face.h"

namespace velmora {
namespace {

const QColor kSurround(0x12, 0x11, 0x13);
const QColor kPlaceholder(0x24, 0x22, 0x26);

// A face as a card sets it up, complete, without a window: no picture (nothing in a cache).
void setUp(CardFace& face, const QString& title, const QString& detail, bool showsArtwork) {
  QQmlParserStatus& status = face;
  status.classBegin();
  face.setWidth(140);
  face.setHeight(200);
  face.setSurround(kSurround);
  face.setPlaceholderColor(kPlaceholder);
  face.setCornerRadius(8);
  face.setCaptionGap(9);
  face.setTextWidth(117);
  face.setShowsArtwork(showsArtwork);
  QFont titleFont = QGuiApplication::font();
  titleFont.setPixelSize(14);
  face.setTitleFont(titleFont);
  QFont detailFont = QGuiApplication::font();
  detailFont.setPixelSize(11);
  face.setDetailFont(detailFont);
  face.setTitleColor(Qt::white);
  face.setDetailColor(Qt::lightGray);
  face.setTitle(title);
  face.setDetail(detail);
  status.componentComplete();
}

bool anyPixelOtherThan(const QImage& image, QRect area, QColor colour) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (image.pixelColor(x, y).rgb() != colour.rgb()) return true;
    }
  }
  return false;
}

// The card's one picture: the block (rounded into the surround), the gap, the caption below,
// all at the device pixel ratio.
TEST(CardFaceTest, OnePictureHoldsTheBlockTheGapAndTheCaption) {
  struct Case {
    const char* name;
    qreal ratio;
    bool showsArtwork;
    QString title;
    QString detail;
    int titleLines;
  };
  const Case cases[] = {
      {"a film without its poster yet", 1, true, "Ev", "Film  ·  2021", 1},
      {"two title lines at twice the pixels", 2, true, "Kırmızı Queen The Ankara Dark",
       "Film  ·  2021", 2},
      {"no detail line", 1, true, "Ev", "", 1},
      {"a channel: another item shows its logo", 1, false, "Spor Kanalı HD", "Canlı TV", 1},
  };
  for (const Case& c : cases) {
    CardFace face;
    setUp(face, c.title, c.detail, c.showsArtwork);
    EXPECT_FALSE(face.hasImage()) << c.name;
    EXPECT_EQ(face.titleLineCount(), c.titleLines) << c.name;
    EXPECT_GT(face.captionHeight(), 0) << c.name;
    const QImage picture = face.compose(c.ratio);
    ASSERT_FALSE(picture.isNull()) << c.name;
    EXPECT_FALSE(picture.hasAlphaChannel()) << c.name;  // copied, never blended
    EXPECT_EQ(picture.width(), std::ceil(140 * c.ratio)) << c.name;
    EXPECT_EQ(picture.height(), std::ceil((200 + 9 + face.captionHeight()) * c.ratio)) << c.name;

    const auto at = [&](qreal x, qreal y) {
      return picture.pixelColor(int(x * c.ratio), int(y * c.ratio)).rgb();
    };
    // The rounded corner takes the surround; the block's middle and edges the placeholder.
    EXPECT_EQ(at(0, 0), kSurround.rgb()) << c.name;
    const QColor block = c.showsArtwork ? kPlaceholder : kSurround;
    EXPECT_EQ(at(70, 100), block.rgb()) << c.name;
    EXPECT_EQ(at(70, 1), block.rgb()) << c.name;
    EXPECT_EQ(at(1, 100), block.rgb()) << c.name;
    // The gap is the surround; the caption has text on it.
    EXPECT_EQ(at(70, 204), kSurround.rgb()) << c.name;
    const QRect caption(0, int(209 * c.ratio), int(117 * c.ratio), picture.height() - int(209 * c.ratio));
    EXPECT_TRUE(anyPixelOtherThan(picture, caption, kSurround)) << c.name;
  }
}

// A caption follows its texts and its width.
TEST(CardFaceTest, TheCaptionFollowsItsTitleAndWidth) {
  CardFace face;
  setUp(face, "Ev", "Film  ·  2021", true);
  const qreal oneLine = face.captionHeight();
  face.setTitle("Kırmızı Queen The Ankara Dark Fire Last Return King");
  EXPECT_EQ(face.titleLineCount(), 2);
  EXPECT_GT(face.captionHeight(), oneLine);
  face.setTextWidth(2000);
  face.setWidth(2000);
  EXPECT_EQ(face.titleLineCount(), 1);
  EXPECT_EQ(face.captionHeight(), oneLine);
}

}  // namespace
}  // namespace velmora
