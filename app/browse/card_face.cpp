#include "app/browse/card_face.h"

#include <QCache>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRendererInterface>

#include <cmath>

#include "app/artwork/artwork_cache.h"
#include "app/artwork_view/artwork_image.h"
#include "app/artwork_view/prepared_picture.h"
#include "app/components/assign_changed.h"

namespace velmora {

namespace {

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

CardFace::CardFace(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents, true);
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
}

void CardFace::updatePolish() {
  if (!captionStale_) return;
  laidOutCaption();
  Q_EMIT laidOut();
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
  request_.follow(url_, variant_, this, [this](const QImage& picture) { show(picture); });
}

void CardFace::show(const QImage& picture) {
  if (picture.isNull() && picture_.isNull()) return;
  const bool had = hasImage();
  picture_ = picture;
  pictureStale();
  if (had != hasImage()) Q_EMIT hasImageChanged();
}

QImage CardFace::blockPicture(qreal ratio) const {
  const QSize pixels(static_cast<int>(std::ceil(width() * ratio)),
                     static_cast<int>(std::ceil(height() * ratio)));
  if (!showsArtwork_ || pixels.isEmpty()) return {};
  const qreal radius = cornerRadius_ * ratio;
  if (!picture_.isNull()) {
    // Scaled to the block's pixels and rounded once; the cards that show it share it.
    const ArtworkImage::Placement placement =
        ArtworkImage::place(QSizeF(picture_.size()), QRectF(0, 0, width(), height()), false);
    return preparedPicture(request_.key(), picture_,
                           PictureRecipe{placement.source.toAlignedRect(), pixels, radius,
                                         surround_});
  }
  // The placeholder's block: the same for every card of a size.
  QImage block(1, 1, QImage::Format_RGB32);
  block.fill(placeholderColor_);
  return preparedPicture(QStringLiteral("placeholder:") + placeholderColor_.name(QColor::HexArgb),
                         block, PictureRecipe{block.rect(), pixels, radius, surround_});
}

QImage CardFace::compose(qreal ratio) const {
  const qreal captionTop = height() + captionGap_;
  const CardCaption& caption = laidOutCaption();
  const QSize pixels(static_cast<int>(std::ceil(width() * ratio)),
                     static_cast<int>(std::ceil((captionTop + caption.height()) * ratio)));
  if (pixels.isEmpty()) return {};
  QImage image(pixels, surround_.alpha() == 255 ? QImage::Format_RGB32
                                                : QImage::Format_ARGB32_Premultiplied);
  const QImage block = blockPicture(ratio);
  const int blockPixels = std::min(pixels.height(), block.height());
  QPainter painter(&image);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  if (block.isNull() || block.hasAlphaChannel()) {
    painter.fillRect(image.rect(), surround_);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!block.isNull()) painter.drawImage(QPoint(0, 0), block);
  } else {
    // Everything painted once: the block copied, the rest filled.
    painter.drawImage(QPoint(0, 0), block);
    painter.fillRect(QRect(0, blockPixels, pixels.width(), pixels.height() - blockPixels),
                     surround_);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  painter.scale(ratio, ratio);
  if (!symbol_.isEmpty() && symbolSize_ > 0) {
    const QImage symbol =
        symbolPicture(symbol_, static_cast<int>(std::ceil(symbolSize_ * ratio)));
    const QSizeF frame = symbolFrame_.isValid() ? symbolFrame_ : QSizeF(symbolSize_, symbolSize_);
    const QPointF centre(width() - frame.width() / 2,
                         captionTop + std::max(frame.height(), caption.height()) -
                             frame.height() / 2);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(centre.x() - symbolSize_ / 2, centre.y() - symbolSize_ / 2,
                             symbolSize_, symbolSize_),
                      symbol);
  }
  caption.paint(&painter, QPointF(0, captionTop));
  return image;
}

QSGNode* CardFace::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  auto* node = static_cast<QSGImageNode*>(old);
  if (!window() || width() <= 0) {
    delete node;
    return nullptr;
  }
  const qreal ratio = window()->effectiveDevicePixelRatio();
  if (!node) {
    node = window()->createImageNode();
    node->setOwnsTexture(true);
    // Drawn at its own pixel size: nothing to filter. The software scene graph then copies
    // it as it is.
    const bool software =
        window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    node->setFiltering(software ? QSGTexture::Nearest : QSGTexture::Linear);
    stale_ = true;
  }
  if (stale_ || ratio != ratio_) {
    const QImage image = compose(ratio);
    if (image.isNull()) {
      delete node;
      return nullptr;
    }
    node->setTexture(window()->createTextureFromImage(image));
    node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(image.size())));
    node->setRect(QRectF(0, 0, image.width() / ratio, image.height() / ratio));
    stale_ = false;
    ratio_ = ratio;
  }
  return node;
}

}  // namespace velmora
