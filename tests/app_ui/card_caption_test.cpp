#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

#include "app/browse/card_caption.h"

namespace velmora {
namespace {

QFont titleFont() {
  QFont font = QGuiApplication::font();
  font.setPixelSize(14);
  font.setWeight(QFont::DemiBold);
  return font;
}

// A card's title as a wrapped Text with two lines at most, its last line elided.
TEST(CardCaptionTest, TitlesWrapToTheLineLimitAndElideTheLastLine) {
  const QFont font = titleFont();
  const QString ellipsis(QChar(0x2026));
  struct Case {
    const char* name;
    QString title;
    qreal width;
    int maxLines;
    int lines;
    bool elided;
  };
  const Case cases[] = {
      {"short", "Ev", 116, 2, 1, false},
      {"two words on two lines", "Kırmızı Queen The Ankara", 116, 2, 2, false},
      {"too long for two lines", "Kırmızı Queen The Ankara Dark Fire Last Return King", 116, 2, 2,
       true},
      {"one line allowed", "Kırmızı Queen The Ankara", 116, 1, 1, true},
      {"a word wider than the line", "Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 60, 2, 2, true},
      {"empty", "", 116, 2, 0, false},
      {"no width yet", "Ev", 0, 2, 0, false},
  };
  for (const Case& c : cases) {
    const QStringList lines = CardCaption::titleLinesFor(c.title, font, c.width, c.maxLines);
    ASSERT_EQ(lines.size(), c.lines) << c.name;
    if (lines.isEmpty()) continue;
    EXPECT_EQ(lines.last().endsWith(ellipsis), c.elided) << c.name;
    for (const QString& line : lines) {
      EXPECT_LE(QFontMetricsF(font).horizontalAdvance(line), c.width + 1) << c.name;
    }
    // Nothing of the title is lost unless the last line says so.
    if (!c.elided) {
      EXPECT_EQ(lines.join(' '), c.title) << c.name;
    }
  }
}

}  // namespace
}  // namespace velmora
