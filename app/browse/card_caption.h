#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QTextLayout>

#include <memory>
#include <vector>

namespace velmora {

// How a card's caption looks: the title in up to `titleLines` wrapped lines (the last one
// elided), then `spacing`, then one elided detail line.
struct CaptionStyle {
  QFont titleFont;
  QFont detailFont;
  QColor titleColor = Qt::white;
  QColor detailColor = Qt::gray;
  int titleLines = 2;
  qreal spacing = 3;

  bool operator==(const CaptionStyle&) const = default;
};

// A card's text under its artwork, measured once per change and drawn from layouts made on
// its first drawing: the text is shaped once, not again on every drawing, and a caption that
// is only measured (its picture drawn elsewhere) shapes no more than its title's breaks.
// One caption belongs to one thread; the title breaks it finds are shared by all threads.
class CardCaption {
 public:
  CardCaption();
  ~CardCaption();
  CardCaption(const CardCaption&) = delete;
  CardCaption& operator=(const CardCaption&) = delete;

  // Lays `title` and `detail` out in `width`.
  void layOut(const QString& title, const QString& detail, const CaptionStyle& style, qreal width);
  // As tall as the Text items it stands for: whole pixels per part.
  qreal height() const { return height_; }
  int titleLineCount() const { return titleLineCount_; }
  // The height of the tallest caption of `style`: every title line and the detail line.
  static qreal tallest(const CaptionStyle& style);
  // Draws the text with its top left at `origin`.
  void paint(QPainter* painter, QPointF origin) const;

  // The title broken into at most `maxLines` lines of `width`, the last one elided when the
  // rest does not fit (the rule of a wrapped, elided Text with a line limit).
  static QStringList titleLinesFor(const QString& title, const QFont& font, qreal width,
                                   int maxLines);

 private:
  struct Line {
    std::shared_ptr<const QTextLayout> layout;
    QColor colour;
    qreal y = 0;
  };
  // The layouts of the lines measured, made on the first drawing.
  const std::vector<Line>& shapedLines() const;

  QStringList titleLines_;
  QString detail_;
  CaptionStyle style_;
  qreal width_ = 0;
  mutable std::vector<Line> lines_;
  mutable bool shaped_ = false;
  int titleLineCount_ = 0;
  qreal height_ = 0;
};

}  // namespace velmora
