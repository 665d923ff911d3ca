#pragma once

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace velmora {

// A card's text under its artwork: the title in up to `titleLines` wrapped lines (the last one
// elided), then `spacing`, then one elided detail line, all `textWidth` wide; at the bottom
// right, the card's options symbol. Drawn once per change onto the colour around the card, so
// a grid of cards scrolls without laying out or drawing glyphs on every frame, and the
// software scene graph copies one opaque picture per card's text.
class CardCaption : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY captionChanged)
  Q_PROPERTY(QString detail READ detail WRITE setDetail NOTIFY captionChanged)
  Q_PROPERTY(QFont titleFont READ titleFont WRITE setTitleFont NOTIFY captionChanged)
  Q_PROPERTY(QFont detailFont READ detailFont WRITE setDetailFont NOTIFY captionChanged)
  Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor NOTIFY captionChanged)
  Q_PROPERTY(QColor detailColor READ detailColor WRITE setDetailColor NOTIFY captionChanged)
  Q_PROPERTY(int titleLines READ titleLines WRITE setTitleLines NOTIFY captionChanged)
  Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY captionChanged)
  // The colour around the text; not opaque: the text is drawn on transparency.
  Q_PROPERTY(QColor surround READ surround WRITE setSurround NOTIFY captionChanged)
  // The width the text takes (below 0: the item's width).
  Q_PROPERTY(qreal textWidth READ textWidth WRITE setTextWidth NOTIFY captionChanged)
  // A symbol picture (a local file) drawn `symbolSize` square, centred in a frame of
  // `symbolFrame` at the bottom right (the options button's frame above the caption).
  Q_PROPERTY(QUrl symbol READ symbol WRITE setSymbol NOTIFY captionChanged)
  Q_PROPERTY(qreal symbolSize READ symbolSize WRITE setSymbolSize NOTIFY captionChanged)
  Q_PROPERTY(QSizeF symbolFrame READ symbolFrame WRITE setSymbolFrame NOTIFY captionChanged)
  // How many title lines show now (for layouts and tests).
  Q_PROPERTY(int titleLineCount READ titleLineCount NOTIFY laidOut)

 public:
  explicit CardCaption(QQuickItem* parent = nullptr);

  QString title() const { return title_; }
  void setTitle(const QString& value);
  QString detail() const { return detail_; }
  void setDetail(const QString& value);
  QFont titleFont() const { return titleFont_; }
  void setTitleFont(const QFont& value);
  QFont detailFont() const { return detailFont_; }
  void setDetailFont(const QFont& value);
  QColor titleColor() const { return titleColor_; }
  void setTitleColor(const QColor& value);
  QColor detailColor() const { return detailColor_; }
  void setDetailColor(const QColor& value);
  int titleLines() const { return titleLines_; }
  void setTitleLines(int value);
  qreal spacing() const { return spacing_; }
  void setSpacing(qreal value);
  QColor surround() const { return surround_; }
  void setSurround(const QColor& value);
  qreal textWidth() const { return textWidth_; }
  void setTextWidth(qreal value);
  QUrl symbol() const { return symbol_; }
  void setSymbol(const QUrl& value);
  qreal symbolSize() const { return symbolSize_; }
  void setSymbolSize(qreal value);
  QSizeF symbolFrame() const { return symbolFrame_; }
  void setSymbolFrame(const QSizeF& value);
  int titleLineCount() const { return static_cast<int>(lines_.size()); }

  // The title broken into at most `maxLines` lines of `width`, the last one elided when the
  // rest does not fit (the rule of a wrapped, elided Text with a line limit).
  static QStringList titleLinesFor(const QString& title, const QFont& font, qreal width,
                                   int maxLines);

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void captionChanged();
  void laidOut();

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void componentComplete() override;

 private:
  // Lines and height follow the texts, fonts and width; colours only repaint.
  void relayout();
  void repaint();
  void textChanged();
  void lookChanged();

  QString title_;
  QString detail_;
  QFont titleFont_;
  QFont detailFont_;
  QColor titleColor_ = Qt::white;
  QColor detailColor_ = Qt::gray;
  int titleLines_ = 2;
  qreal spacing_ = 3;
  QColor surround_ = Qt::transparent;
  qreal textWidth_ = -1;
  QUrl symbol_;
  qreal symbolSize_ = 13;
  QSizeF symbolFrame_;
  QStringList lines_;
  QString detailShown_;
  qreal titleLineHeight_ = 0;
  qreal detailLineHeight_ = 0;
};

}  // namespace velmora
