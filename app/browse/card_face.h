#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QQuickItem>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "app/artwork_view/artwork_request.h"
#include "app/browse/card_caption.h"
#include "app/browse/card_picture.h"
#include "core/artwork/artwork_variant.h"

namespace velmora {

// What a poster card draws, as one picture: the item is the card's artwork block, showing the
// poster of `url` (cropped to fill, corners rounded in `surround`) or, until it is there, a
// rounded block in `placeholderColor`; `captionGap` below it, outside the item, the caption
// (title and detail lines, `textWidth` wide) and at its bottom right the options symbol. A grid
// scrolls faster the fewer items and drawn nodes its cards have (the software scene graph
// walks every node and keeps the region of every drawn one), so a card draws all of this as
// one opaque picture, made once per change, the placeholder's symbol included (every card of
// a start shows it until its poster comes); its other decorations are items of their own, made
// only when they show. A card given another item while none of it is on screen (a grid's rows
// ahead) has its picture drawn on a worker, and its caption measured from the title's breaks
// found there; a card's picture with its poster is drawn there as the poster is decoded; a
// card on screen whose picture is not ready draws it in place. A secondary click anywhere on
// the picture (the caption included) is told by secondaryTapped(), so that a card needs no
// handler of its own for its context menu.
class CardFace : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
  // The size class: 192 (logo), 512 (poster) or 1400 (feature); another number counts as 512.
  Q_PROPERTY(int variant READ variant WRITE setVariant NOTIFY lookChanged)
  // False: the block is left in `surround` (another item shows the artwork there).
  Q_PROPERTY(bool showsArtwork READ showsArtwork WRITE setShowsArtwork NOTIFY lookChanged)
  Q_PROPERTY(bool hasImage READ hasImage NOTIFY hasImageChanged)
  Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY lookChanged)
  // The colour around the card (opaque: the card is one opaque picture).
  Q_PROPERTY(QColor surround READ surround WRITE setSurround NOTIFY lookChanged)
  Q_PROPERTY(QColor placeholderColor READ placeholderColor WRITE setPlaceholderColor NOTIFY lookChanged)
  Q_PROPERTY(qreal captionGap READ captionGap WRITE setCaptionGap NOTIFY captionChanged)
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY captionChanged)
  Q_PROPERTY(QString detail READ detail WRITE setDetail NOTIFY captionChanged)
  Q_PROPERTY(QFont titleFont READ titleFont WRITE setTitleFont NOTIFY captionChanged)
  Q_PROPERTY(QFont detailFont READ detailFont WRITE setDetailFont NOTIFY captionChanged)
  Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor NOTIFY captionChanged)
  Q_PROPERTY(QColor detailColor READ detailColor WRITE setDetailColor NOTIFY captionChanged)
  Q_PROPERTY(int titleLines READ titleLines WRITE setTitleLines NOTIFY captionChanged)
  Q_PROPERTY(qreal captionSpacing READ captionSpacing WRITE setCaptionSpacing NOTIFY captionChanged)
  // The width the caption's text takes (below 0: the item's width).
  Q_PROPERTY(qreal textWidth READ textWidth WRITE setTextWidth NOTIFY captionChanged)
  // A symbol picture (a local file) drawn `symbolSize` square, centred in a frame of
  // `symbolFrame` at the caption's bottom right (the options button's frame above it).
  Q_PROPERTY(QUrl symbol READ symbol WRITE setSymbol NOTIFY lookChanged)
  Q_PROPERTY(qreal symbolSize READ symbolSize WRITE setSymbolSize NOTIFY lookChanged)
  Q_PROPERTY(QSizeF symbolFrame READ symbolFrame WRITE setSymbolFrame NOTIFY lookChanged)
  // A symbol picture drawn over the placeholder's block, centred, while there is no poster.
  Q_PROPERTY(QUrl placeholderSymbol READ placeholderSymbol WRITE setPlaceholderSymbol NOTIFY lookChanged)
  // The caption's height, and how many title lines show (for layouts and tests).
  Q_PROPERTY(qreal captionHeight READ captionHeight NOTIFY laidOut)
  Q_PROPERTY(int titleLineCount READ titleLineCount NOTIFY laidOut)

 public:
  explicit CardFace(QQuickItem* parent = nullptr);
  ~CardFace() override;

  QString url() const { return url_; }
  void setUrl(const QString& value);
  int variant() const { return rawValue(variant_); }
  void setVariant(int value);
  bool showsArtwork() const { return showsArtwork_; }
  void setShowsArtwork(bool value);
  bool hasImage() const { return !picture_.isNull(); }
  qreal cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(qreal value);
  QColor surround() const { return surround_; }
  void setSurround(const QColor& value);
  QColor placeholderColor() const { return placeholderColor_; }
  void setPlaceholderColor(const QColor& value);
  qreal captionGap() const { return captionGap_; }
  void setCaptionGap(qreal value);
  QString title() const { return title_; }
  void setTitle(const QString& value);
  QString detail() const { return detail_; }
  void setDetail(const QString& value);
  QFont titleFont() const { return style_.titleFont; }
  void setTitleFont(const QFont& value);
  QFont detailFont() const { return style_.detailFont; }
  void setDetailFont(const QFont& value);
  QColor titleColor() const { return style_.titleColor; }
  void setTitleColor(const QColor& value);
  QColor detailColor() const { return style_.detailColor; }
  void setDetailColor(const QColor& value);
  int titleLines() const { return style_.titleLines; }
  void setTitleLines(int value);
  qreal captionSpacing() const { return style_.spacing; }
  void setCaptionSpacing(qreal value);
  qreal textWidth() const { return textWidth_; }
  void setTextWidth(qreal value);
  QUrl symbol() const { return symbol_; }
  void setSymbol(const QUrl& value);
  qreal symbolSize() const { return symbolSize_; }
  void setSymbolSize(qreal value);
  QSizeF symbolFrame() const { return symbolFrame_; }
  void setSymbolFrame(const QSizeF& value);
  QUrl placeholderSymbol() const { return placeholderSymbol_; }
  void setPlaceholderSymbol(const QUrl& value);
  qreal captionHeight() const { return laidOutCaption().height(); }
  int titleLineCount() const { return laidOutCaption().titleLineCount(); }

  // The card's picture at `ratio` device pixels per point: the block, the gap and the caption.
  QImage compose(qreal ratio) const;
  // The block's picture alone, shared by the cards that show the same poster.
  QImage blockPicture(qreal ratio) const;
  // What the picture at `ratio` is drawn from.
  CardLook look(qreal ratio) const;
  // What the picture shows besides the block, for the geometry report: the placeholder's
  // symbol ("artworkPlaceholder") while it is drawn, in the item's coordinates.
  Q_INVOKABLE QVariantList reportedParts() const;

 Q_SIGNALS:
  void urlChanged();
  void hasImageChanged();
  void lookChanged();
  void captionChanged();
  void laidOut();
  // The right button pressed and released on the picture without dragging, at `position`.
  void secondaryTapped(QPointF position);

 protected:
  bool contains(const QPointF& point) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;
  void componentComplete() override;
  void updatePolish() override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

 private:
  void refresh();
  void show(const QImage& picture);
  // Texts, fonts or width changed: a new layout, once per frame however many of them change
  // (a recycled card is given all of its texts at once); anything else drawn: a new picture.
  void captionStale();
  const CardCaption& laidOutCaption() const;
  void pictureStale();
  // Whether any of the picture, shown or to be shown, lies on the window's visible area.
  bool showsOnScreen() const;
  // Asks the worker for the picture of `wanted`, unless it was asked for it already.
  void prepare(const CardLook& wanted);
  void pictureArrived(const CardLook& look, const QImage& picture);
  // Tells of a layout that was put off while the caption was measured on the worker.
  void settleLayout();

  QString url_;
  ArtworkVariant variant_ = ArtworkVariant::poster;
  bool showsArtwork_ = true;
  qreal cornerRadius_ = 0;
  QColor surround_ = Qt::black;
  QColor placeholderColor_ = Qt::darkGray;
  qreal captionGap_ = 0;
  QString title_;
  QString detail_;
  CaptionStyle style_;
  qreal textWidth_ = -1;
  QUrl symbol_;
  qreal symbolSize_ = 13;
  QSizeF symbolFrame_;
  QUrl placeholderSymbol_;
  // Laid out when first read after a change; laidOut() is emitted from the polish.
  mutable CardCaption caption_;
  mutable bool captionStale_ = true;
  ArtworkRequest request_;
  QImage picture_;
  bool stale_ = true;
  // The device pixel ratio the picture shown was made for, and its height in points.
  qreal ratio_ = 0;
  qreal shownHeight_ = 0;
  // The look last asked of the worker, and the picture it gave (until it is shown).
  std::optional<CardLook> asked_;
  std::optional<CardLook> readyLook_;
  QImage readyPicture_;
  // laidOut() is owed: the caption changed while the card was off screen.
  bool layoutOwed_ = false;
  // Where the right button went down, while it is held and has not been dragged.
  std::optional<QPointF> secondaryPress_;
};

}  // namespace velmora
