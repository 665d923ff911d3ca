#include "app/browse/card_face.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QStyleHints>

#include <cmath>

#include "app/artwork/artwork_cache.h"
#include "app/browse/picture_node.h"
#include "app/browse/reported_part.h"
#include "app/components/assign_changed.h"

namespace velmora {

CardFace::CardFace(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents, true);
  setAcceptedMouseButtons(Qt::RightButton);
}

CardFace::~CardFace() = default;

void CardFace::setUrl(const QString& value) {
  if (!assignChanged(url_, value)) return;
  Q_EMIT urlChanged();
  refresh();
}
void CardFace::setVariant(int value) {
  const ArtworkVariant variant = artworkVariantFromRawValue(value).value_or(ArtworkVariant::poster);
  if (!assignChanged(variant_, variant)) return;
  Q_EMIT lookChanged();
  refresh();
}
void CardFace::setShowsArtwork(bool value) {
  if (assignChanged(showsArtwork_, value)) pictureStale();
}
void CardFace::setCornerRadius(qreal value) {
  if (assignChanged(cornerRadius_, value)) pictureStale();
}
void CardFace::setSurround(const QColor& value) {
  if (assignChanged(surround_, value)) pictureStale();
}
void CardFace::setPlaceholderColor(const QColor& value) {
  if (assignChanged(placeholderColor_, value)) pictureStale();
}
void CardFace::setSymbol(const QUrl& value) {
  if (assignChanged(symbol_, value)) pictureStale();
}
void CardFace::setSymbolSize(qreal value) {
  if (assignChanged(symbolSize_, value)) pictureStale();
}
void CardFace::setSymbolFrame(const QSizeF& value) {
  if (assignChanged(symbolFrame_, value)) pictureStale();
}
void CardFace::setPlaceholderSymbol(const QUrl& value) {
  if (assignChanged(placeholderSymbol_, value)) pictureStale();
}
void CardFace::setCaptionGap(qreal value) {
  if (assignChanged(captionGap_, value)) captionStale();
}
void CardFace::setTitle(const QString& value) {
  if (assignChanged(title_, value)) captionStale();
}
void CardFace::setDetail(const QString& value) {
  if (assignChanged(detail_, value)) captionStale();
}
void CardFace::setTitleFont(const QFont& value) {
  if (assignChanged(style_.titleFont, value)) captionStale();
}
void CardFace::setDetailFont(const QFont& value) {
  if (assignChanged(style_.detailFont, value)) captionStale();
}
void CardFace::setTitleColor(const QColor& value) {
  if (assignChanged(style_.titleColor, value)) captionStale();
}
void CardFace::setDetailColor(const QColor& value) {
  if (assignChanged(style_.detailColor, value)) captionStale();
}
void CardFace::setTitleLines(int value) {
  if (assignChanged(style_.titleLines, std::max(1, value))) captionStale();
}
void CardFace::setCaptionSpacing(qreal value) {
  if (assignChanged(style_.spacing, value)) captionStale();
}
void CardFace::setTextWidth(qreal value) {
  if (assignChanged(textWidth_, value)) captionStale();
}

// A card sets all of its face's properties as it is made: one layout and one load once it is
// complete.
void CardFace::componentComplete() {
  QQuickItem::componentComplete();
  captionStale();
  // Laid out at once: the card's height is known as it is made.
  laidOutCaption();
  Q_EMIT laidOut();
  refresh();
  // The picture is started on a worker as the card is made: cards made together (a screen's
  // first shelves) are drawn there while the rest are made, and the frame finds them kept
  // rather than drawing each in place.
  if (const QQuickWindow* shown = window()) prepare(look(shown->effectiveDevicePixelRatio()));
}

void CardFace::updatePolish() {
  if (!captionStale_) return;
  if (window() && !showsOnScreen()) {
    // Measured once the worker has broken the title, along with drawing the picture.
    layoutOwed_ = true;
    prepare(look(window()->effectiveDevicePixelRatio()));
    return;
  }
  layoutOwed_ = false;
  laidOutCaption();
  Q_EMIT laidOut();
}

void CardFace::settleLayout() {
  if (!layoutOwed_) return;
  layoutOwed_ = false;
  laidOutCaption();
  Q_EMIT laidOut();
}

bool CardFace::showsOnScreen() const {
  const QQuickWindow* shown = window();
  if (shown == nullptr || !isVisible()) return false;
  const qreal tallest = height() + captionGap_ + CardCaption::tallest(style_);
  QRectF area = mapRectToScene(QRectF(0, 0, width(), std::max(shownHeight_, tallest)));
  area &= QRectF(0, 0, shown->width(), shown->height());
  for (const QQuickItem* up = parentItem(); up != nullptr && !area.isEmpty();
       up = up->parentItem()) {
    if (up->clip()) area &= up->mapRectToScene(up->clipRect());
  }
  return !area.isEmpty();
}

void CardFace::prepare(const CardLook& wanted) {
  if (asked_ == wanted) return;
  asked_ = wanted;
  CardPictures::shared().prepare(wanted, this, [this, wanted](const QImage& picture) {
    pictureArrived(wanted, picture);
  });
}

void CardFace::pictureArrived(const CardLook& look, const QImage& picture) {
  if (asked_ == look) asked_.reset();
  readyLook_ = look;
  readyPicture_ = picture;
  settleLayout();
  update();
}

void CardFace::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.width() != oldGeometry.width()) {
    captionStale();
  } else if (newGeometry.height() != oldGeometry.height()) {
    // The caption moves with the block's foot.
    pictureStale();
  }
}

void CardFace::captionStale() {
  Q_EMIT captionChanged();
  if (!isComponentComplete()) return;
  captionStale_ = true;
  polish();
  pictureStale();
}

const CardCaption& CardFace::laidOutCaption() const {
  if (captionStale_ && isComponentComplete()) {
    const qreal lineWidth = textWidth_ >= 0 ? std::min(textWidth_, width()) : width();
    caption_.layOut(title_, detail_, style_, lineWidth);
    captionStale_ = false;
  }
  return caption_;
}

void CardFace::pictureStale() {
  stale_ = true;
  if (isComponentComplete()) update();
  Q_EMIT lookChanged();
}

void CardFace::refresh() {
  if (!isComponentComplete()) {
    // A memory hit shows from the start, so what the card lays over its block (the
    // placeholder) is settled as the card is made, not made and dropped again.
    if (ArtworkCache* cache = ArtworkCache::shared(); cache && showsArtwork_) {
      show(cache->cachedImage(ArtworkCache::key(url_, variant_)));
    }
    return;
  }
  request_.follow(
      url_, variant_, this, [this](const QImage& picture) { show(picture); },
      [this](const QFuture<QImage>& load) {
        // The poster's picture for the card as it is now, drawn on a worker as the poster is
        // decoded: the frame that shows the poster finds it there.
        if (const QQuickWindow* shown = window()) {
          CardPictures::shared().prepareWithPoster(load, look(shown->effectiveDevicePixelRatio()));
        }
      });
}

void CardFace::show(const QImage& picture) {
  if (picture.isNull() && picture_.isNull()) return;
  const bool had = hasImage();
  picture_ = picture;
  pictureStale();
  if (had != hasImage()) Q_EMIT hasImageChanged();
}

CardLook CardFace::look(qreal ratio) const {
  CardLook look;
  look.block = size();
  look.ratio = ratio;
  look.showsArtwork = showsArtwork_;
  look.poster = picture_;
  look.artworkKey = request_.key();
  look.cornerRadius = cornerRadius_;
  look.surround = surround_;
  look.placeholderColor = placeholderColor_;
  look.captionGap = captionGap_;
  look.title = title_;
  look.detail = detail_;
  look.style = style_;
  look.lineWidth = textWidth_ >= 0 ? std::min(textWidth_, width()) : width();
  look.symbol = symbol_;
  look.symbolSize = symbolSize_;
  look.symbolFrame = symbolFrame_;
  look.placeholderSymbol = placeholderSymbol_;
  return look;
}

QVariantList CardFace::reportedParts() const {
  CardLook shown;
  shown.block = size();
  shown.showsArtwork = showsArtwork_;
  shown.poster = picture_;
  shown.placeholderSymbol = placeholderSymbol_;
  const QRectF area = placeholderSymbolArea(shown);
  if (area.isEmpty()) return {};
  return {reportedPart(QStringLiteral("artworkPlaceholder"), area, true)};
}

QImage CardFace::blockPicture(qreal ratio) const { return drawCardBlock(look(ratio)); }

QImage CardFace::compose(qreal ratio) const { return drawCard(look(ratio), laidOutCaption()); }

bool CardFace::contains(const QPointF& point) const {
  return QRectF(0, 0, width(), height() + captionGap_ + laidOutCaption().height()).contains(point);
}

void CardFace::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) {
    event->ignore();
    return;
  }
  secondaryPress_ = event->position();
}

void CardFace::mouseMoveEvent(QMouseEvent* event) {
  if (!secondaryPress_) return;
  const QPointF moved = event->position() - *secondaryPress_;
  const int threshold = QGuiApplication::styleHints()->startDragDistance();
  if (std::abs(moved.x()) > threshold || std::abs(moved.y()) > threshold) {
    secondaryPress_.reset();
  }
}

void CardFace::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton || !secondaryPress_) return;
  secondaryPress_.reset();
  Q_EMIT secondaryTapped(event->position());
}

void CardFace::mouseUngrabEvent() { secondaryPress_.reset(); }

QSGNode* CardFace::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  auto* node = static_cast<QSGImageNode*>(old);
  if (!window() || width() <= 0) {
    delete node;
    return nullptr;
  }
  const qreal ratio = window()->effectiveDevicePixelRatio();
  if (!node) stale_ = true;
  if (!stale_ && ratio == ratio_) {
    readyLook_.reset();
    readyPicture_ = QImage();
    return node;
  }
  const CardLook wanted = look(ratio);
  QImage image = readyLook_ == wanted ? readyPicture_ : CardPictures::shared().find(wanted);
  readyLook_.reset();
  readyPicture_ = QImage();
  if (image.isNull()) {
    if (!showsOnScreen()) {
      // None of it is seen: what it shows stays until its picture is ready. Looked at again
      // next frame, as it may come on screen before that.
      prepare(wanted);
      update();
      return node;
    }
    // Drawn here even when a worker is drawing it now: a worker's first picture loads its
    // fonts, and the frame never waits for one.
    image = drawCard(wanted, laidOutCaption());
    CardPictures::shared().keep(wanted, image);
    if (layoutOwed_) QMetaObject::invokeMethod(this, &CardFace::settleLayout, Qt::QueuedConnection);
  }
  if (image.isNull()) {
    delete node;
    return nullptr;
  }
  node = showPicture(*window(), node, image, ratio);
  stale_ = false;
  ratio_ = ratio;
  shownHeight_ = image.height() / ratio;
  return node;
}

}  // namespace velmora
