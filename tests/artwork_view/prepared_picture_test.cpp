#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "app/artwork_view/prepared_picture.h"

namespace velmora {
namespace {

QImage filled(QSize size, QColor colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// The corners take the surround; the edges' middles and the centre keep the picture.
TEST(PreparedPictureTest, RoundedCornersTakeTheSurroundAndKeepTheRest) {
  struct Case {
    const char* name;
    QColor surround;
    QImage::Format format;
  };
  const Case cases[] = {
      {"opaque surround stays opaque", QColor(17, 16, 18), QImage::Format_RGB32},
      {"transparent surround", Qt::transparent, QImage::Format_ARGB32_Premultiplied},
  };
  for (const Case& c : cases) {
    QImage image = filled({60, 90}, Qt::red);
    roundCorners(image, 8, c.surround);
    EXPECT_EQ(image.format(), c.format) << c.name;
    for (const QPoint corner : {QPoint(0, 0), QPoint(59, 0), QPoint(0, 89), QPoint(59, 89)}) {
      EXPECT_EQ(image.pixelColor(corner).rgba(), c.surround.rgba()) << c.name;
    }
    for (const QPoint kept : {QPoint(30, 0), QPoint(0, 45), QPoint(59, 45), QPoint(30, 89),
                              QPoint(30, 45), QPoint(8, 8)}) {
      EXPECT_EQ(image.pixelColor(kept), QColor(Qt::red)) << c.name;
    }
  }
}

TEST(PreparedPictureTest, APictureIsCutScaledAndKeptPerRecipe) {
  QImage picture = filled({200, 300}, Qt::blue);
  // The left half green: the cut must come from the recipe's source.
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 100; ++x) picture.setPixelColor(x, y, Qt::green);
  }
  const PictureRecipe left{QRect(0, 0, 100, 300), QSize(50, 150), 0, QColor()};
  const QImage made = preparedPicture("kept-test|1", picture, left);
  EXPECT_EQ(made.size(), QSize(50, 150));
  EXPECT_EQ(made.pixelColor(25, 75), QColor(Qt::green));
  // The same recipe for the same key is the picture kept, not a new one.
  EXPECT_EQ(preparedPicture("kept-test|1", picture, left).constBits(), made.constBits());
  // Another recipe, or another key, is prepared anew.
  const PictureRecipe right{QRect(100, 0, 100, 300), QSize(50, 150), 0, QColor()};
  EXPECT_EQ(preparedPicture("kept-test|1", picture, right).pixelColor(25, 75), QColor(Qt::blue));
  EXPECT_NE(preparedPicture("kept-test|2", picture, left).constBits(), made.constBits());
  // No key: nothing is kept.
  EXPECT_NE(preparedPicture("", picture, left).constBits(),
            preparedPicture("", picture, left).constBits());
}

}  // namespace
}  // namespace velmora
