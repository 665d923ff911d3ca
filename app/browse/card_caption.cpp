#include "app/browse/card_caption.h"

#include <QCache>
#include <QFontMetricsF>
#include <QPainter>
#include <QQuickWindow>
#include <QTextLayout>

#include <cmath>

namespace velmora {

CardCaption::CardCaption(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

namespace {

template <typename T>
bool assign(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

// The width of a line that is laid out without wrapping (a line is laid out once given one).
constexpr qreal kUnbounded = 1e6;

// Text laid out as Qt Quick's Text lays it out by default: design metrics, leading included.
QTextOption captionOption(QTextOption::WrapMode wrap) {
  QTextOption option;
  option.setWrapMode(wrap);
  option.setUseDesignMetrics(true);
  return option;
}

// One line of `text`, laid out at the top left; returns its height.
qreal drawLine(QPainter* painter, const QString& text, const QFont& font, qreal y) {
  QTextLayout layout(text, font);
  layout.setTextOption(captionOption(QTextOption::NoWrap));
  layout.beginLayout();
  QTextLine line = layout.createLine();
  qreal height = 0;
  if (line.isValid()) {
    line.setLeadingIncluded(true);
    line.setLineWidth(kUnbounded);
    line.setPosition(QPointF(0, 0));
    height = line.height();
  }
  layout.endLayout();
  layout.draw(painter, QPointF(0, y));
  return height;
}

qreal lineHeight(const QFont& font) {
  QTextLayout layout(QStringLiteral("X"), font);
  layout.setTextOption(captionOption(QTextOption::NoWrap));
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLeadingIncluded(true);
  line.setLineWidth(kUnbounded);
  const qreal height = line.height();
  layout.endLayout();
  return height;
}

// The symbol's picture scaled once to the pixels it covers; every card shows the same one.
QImage symbolPicture(const QUrl& symbol, int pixels) {
  static QCache<QString, QImage> pictures(16);
  const QString key = symbol.toString() + QLatin1Char('@') + QString::number(pixels);
  if (const QImage* found = pictures.object(key)) return *found;
  QImage picture(symbol.isLocalFile() ? symbol.toLocalFile() : symbol.toString());
  if (!picture.isNull() && pixels > 0) {
    picture = picture.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  pictures.insert(key, new QImage(picture));
  return picture;
}

}  // namespace

void CardCaption::setTextWidth(qreal value) {
  if (assign(textWidth_, value)) textChanged();
}
void CardCaption::setSymbol(const QUrl& value) {
  if (assign(symbol_, value)) lookChanged();
}
void CardCaption::setSymbolSize(qreal value) {
  if (assign(symbolSize_, value)) lookChanged();
}
void CardCaption::setSymbolFrame(const QSizeF& value) {
  if (assign(symbolFrame_, value)) lookChanged();
}
void CardCaption::setTitle(const QString& value) {
  if (assign(title_, value)) textChanged();
}
void CardCaption::setDetail(const QString& value) {
  if (assign(detail_, value)) textChanged();
}
void CardCaption::setTitleFont(const QFont& value) {
  if (!assign(titleFont_, value)) return;
  titleLineHeight_ = 0;
  textChanged();
}
void CardCaption::setDetailFont(const QFont& value) {
  if (!assign(detailFont_, value)) return;
  detailLineHeight_ = 0;
  textChanged();
}
void CardCaption::setTitleColor(const QColor& value) {
  if (assign(titleColor_, value)) lookChanged();
}
void CardCaption::setDetailColor(const QColor& value) {
  if (assign(detailColor_, value)) lookChanged();
}
void CardCaption::setTitleLines(int value) {
  if (assign(titleLines_, std::max(1, value))) textChanged();
}
void CardCaption::setSpacing(qreal value) {
  if (assign(spacing_, value)) textChanged();
}
void CardCaption::setSurround(const QColor& value) {
  if (!assign(surround_, value)) return;
  // Opaque: the scene graph draws nothing under the caption and copies it as it is.
  setOpaquePainting(surround_.alpha() == 255);
  setFillColor(surround_);
  lookChanged();
}

void CardCaption::textChanged() {
  relayout();
  Q_EMIT captionChanged();
}

void CardCaption::lookChanged() {
  repaint();
  Q_EMIT captionChanged();
}

void CardCaption::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.width() != oldGeometry.width()) relayout();
}

// A card sets all of its caption's properties as it is made: one layout once it is complete.
void CardCaption::componentComplete() {
  QQuickPaintedItem::componentComplete();
  relayout();
}

void CardCaption::repaint() {
  if (isComponentComplete()) update();
}

QStringList CardCaption::titleLinesFor(const QString& title, const QFont& font, qreal width,
                                       int maxLines) {
  QStringList lines;
  if (title.isEmpty() || width <= 0) return lines;
  QTextLayout layout(title, font);
  layout.setTextOption(captionOption(QTextOption::WrapAtWordBoundaryOrAnywhere));
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    if (static_cast<int>(lines.size()) + 1 == maxLines) {
      // The last line allowed takes the rest of the title, elided.
      const QString rest = title.mid(line.textStart()).simplified();
      lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
      break;
    }
    lines.append(title.mid(line.textStart(), line.textLength()).trimmed());
  }
  layout.endLayout();
  return lines;
}

void CardCaption::relayout() {
  if (!isComponentComplete()) return;
  if (titleLineHeight_ <= 0) titleLineHeight_ = lineHeight(titleFont_);
  if (detailLineHeight_ <= 0) detailLineHeight_ = lineHeight(detailFont_);
  const qreal lineWidth = textWidth_ >= 0 ? std::min(textWidth_, width()) : width();
  lines_ = titleLinesFor(title_, titleFont_, lineWidth, titleLines_);
  detailShown_ = detail_.isEmpty() ? QString()
                                   : QFontMetricsF(detailFont_).elidedText(
                                         detail_, Qt::ElideRight, std::max(0.0, lineWidth));
  // Each part as tall as the Text it stands for: whole pixels.
  const qreal titleHeight = std::ceil(lines_.size() * titleLineHeight_);
  const qreal detailHeight = detail_.isEmpty() ? 0 : std::ceil(detailLineHeight_);
  const qreal gap = !lines_.isEmpty() && detailHeight > 0 ? spacing_ : 0;
  setImplicitHeight(titleHeight + gap + detailHeight);
  update();
  Q_EMIT laidOut();
}

void CardCaption::paint(QPainter* painter) {
  if (!symbol_.isEmpty() && symbolSize_ > 0) {
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QImage picture = symbolPicture(symbol_, static_cast<int>(std::ceil(symbolSize_ * ratio)));
    const QSizeF frame = symbolFrame_.isValid() ? symbolFrame_ : QSizeF(symbolSize_, symbolSize_);
    const QPointF centre(width() - frame.width() / 2, std::max(frame.height(), height()) -
                                                          frame.height() / 2);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(centre.x() - symbolSize_ / 2, centre.y() - symbolSize_ / 2,
                              symbolSize_, symbolSize_),
                       picture);
  }
  painter->setRenderHint(QPainter::TextAntialiasing);
  qreal y = 0;
  painter->setPen(titleColor_);
  for (const QString& line : std::as_const(lines_)) y += drawLine(painter, line, titleFont_, y);
  if (detailShown_.isEmpty()) return;
  if (!lines_.isEmpty()) y = std::ceil(y) + spacing_;
  painter->setPen(detailColor_);
  drawLine(painter, detailShown_, detailFont_, y);
}

}  // namespace velmora
