/*
 * Checks how a card caption breaks its title into lines and how it paints them. The first test
 * calls the static line breaker directly and looks at line count, ellipsis, width and lost text.
 * The second paints whole captions into an image and compares them pixel by pixel with a reference
 * drawn line by line with QTextLayout. That reference takes its title lines from the same breaker,
 * so it tests painting and placement, not where the breaks fall.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <cmath>

#include "app/browse/card_caption.h"

namespace velmora {
namespace {

// The fixed pixel size matters: the widths in the cases below are chosen for text of this size.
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
  // Elision depends on the limit as well as the width: "Kırmızı Queen The Ankara" at 116 fits
  // whole on two lines, but with one line allowed it ends in an ellipsis.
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
    // An empty title or a zero width gives no lines, so there is no last line to inspect.
    if (lines.isEmpty()) continue;
    EXPECT_EQ(lines.last().endsWith(ellipsis), c.elided) << c.name;
    for (const QString& line : lines) {
      EXPECT_LE(QFontMetricsF(font).horizontalAdvance(line), c.width + 1) << c.name;
    }
    // Nothing of the title is lost unless the last line says so.
    if (!c.elided) {
      // Joining with one space restores the title because each break replaces a single space; a
      // case with double spaces would not compare equal.
      EXPECT_EQ(lines.join(' '), c.title) << c.name;
    }
  }
}

// The caption drawn from shared line layouts matches the plain rule: each title line and the
// elided detail line laid out on their own, one under the other, on seeded titles and widths,
// the first time a line is met and when it is met again.
TEST(CardCaptionTest, SharedLinesDrawAsEachLineLaidOutOnItsOwn) {
  CaptionStyle style;
  style.titleFont = titleFont();
  style.detailFont = QGuiApplication::font();
  style.detailFont.setPixelSize(11);
  style.titleColor = Qt::white;
  style.detailColor = Qt::lightGray;
  const QStringList words = {"Kırmızı", "Queen", "The", "Ankara", "Gece", "Fire", "Sessiz",
                             "Love", "Şövalye", "(1977)", "[TR]", "4", "Çılgın", "Aaaaaaaaaaaaaaaaa"};
  const QStringList details = {"Film · 2014", "Dizi · 1977", "Film", "", "Film · 2024 · Aile"};
  // A fixed seed repeats the same captions on every run; adding or reordering a draw below changes
  // all later rounds.
  QRandomGenerator random(20270101);
  const auto plainLine = [](const QString& text, const QFont& font, QPainter& painter,
                            qreal y) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    qreal height = 0;
    if (line.isValid()) {
      line.setLeadingIncluded(true);
      // The line is far wider than any text here, so the width never limits it; the text arrives
      // already broken or elided.
      line.setLineWidth(1e6);
      line.setPosition(QPointF(0, 0));
      height = line.height();
    }
    layout.endLayout();
    layout.draw(&painter, QPointF(0, y));
    return height;
  };
  for (int round = 0; round < 120; ++round) {
    QStringList title;
    const int count = 1 + static_cast<int>(random.bounded(7));
    for (int i = 0; i < count; ++i) title.append(words[random.bounded(words.size())]);
    const QString detail = details[random.bounded(details.size())];
    // Widths run from 60 to 179, inside the 200 pixel images.
    const qreal width = 60 + random.bounded(120);
    style.titleLines = 1 + static_cast<int>(random.bounded(2));

    QImage shared(200, 90, QImage::Format_RGB32);
    QImage plain(200, 90, QImage::Format_RGB32);
    // Twice: the second time every line comes from the shared layouts.
    for (int pass = 0; pass < 2; ++pass) {
      // Clearing between passes matters, since antialiased edges painted twice would come out
      // heavier.
      shared.fill(Qt::black);
      CardCaption caption;
      caption.layOut(title.join(' '), detail, style, width);
      QPainter painter(&shared);
      caption.paint(&painter, QPointF(0, 0));
    }
    plain.fill(Qt::black);
    {
      // The enclosing block ends this painter before the image is compared.
      QPainter painter(&plain);
      painter.setRenderHint(QPainter::TextAntialiasing);
      qreal y = 0;
      const QStringList lines =
          CardCaption::titleLinesFor(title.join(' '), style.titleFont, width, style.titleLines);
      painter.setPen(style.titleColor);
      for (const QString& line : lines) y += plainLine(line, style.titleFont, painter, y);
      const QString shown =
          QFontMetricsF(style.detailFont).elidedText(detail, Qt::ElideRight, width);
      if (!shown.isEmpty()) {
        // The detail starts on a whole pixel: title lines ending at 33.4 put it at 34 plus the
        // spacing. Without title lines it starts at 0, with no spacing.
        if (!lines.isEmpty()) y = std::ceil(y) + style.spacing;
        painter.setPen(style.detailColor);
        plainLine(shown, style.detailFont, painter, y);
      }
    }
    EXPECT_EQ(shared, plain) << title.join(' ').toStdString() << " | " << detail.toStdString()
                             << " at " << width;
  }
}

}  // namespace
}  // namespace velmora
