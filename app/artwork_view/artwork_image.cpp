#include "app/artwork_view/artwork_image.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGTexture>

#include <cmath>

#include "app/artwork/artwork_cache.h"

namespace velmora {

ArtworkImage::ArtworkImage(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents, true);
}

ArtworkImage::~ArtworkImage() = default;

void ArtworkImage::setUrl(const QString& url) {
  if (url == url_) return;
  url_ = url;
  Q_EMIT urlChanged();
  refresh();
}

void ArtworkImage::setVariant(int value) {
  const ArtworkVariant variant = artworkVariantFromRawValue(value).value_or(ArtworkVariant::poster);
  if (variant == variant_) return;
  variant_ = variant;
  Q_EMIT variantChanged();
  refresh();
}

void ArtworkImage::setFit(bool fit) {
  if (fit == fit_) return;
  fit_ = fit;
  Q_EMIT fitChanged();
  update();
}

void ArtworkImage::componentComplete() {
  QQuickItem::componentComplete();
  refresh();
}

// A new key: the old picture goes at once, the memory hit (if any) shows in its place, and a
// load starts for the rest. The previous load's result, should it still come, is dropped with
// its watcher.
void ArtworkImage::refresh() {
  if (!isComponentComplete()) return;
  const QString key = ArtworkCache::key(url_, variant_);
  if (key == key_) return;
  key_ = key;
  load_.reset();
  ArtworkCache* cache = ArtworkCache::shared();
  show(cache ? cache->cachedImage(key_) : QImage());
  if (!cache || url_.isEmpty() || hasImage()) return;
  load_ = std::make_unique<QFutureWatcher<QImage>>();
  QFutureWatcher<QImage>* watcher = load_.get();
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, key] {
    if (load_.get() != watcher || key != key_) return;
    const QFuture<QImage> future = watcher->future();
    // None changes nothing: the placeholder stays.
    if (future.resultCount() > 0 && !future.result().isNull()) show(future.result());
  });
  watcher->setFuture(cache->loadImage(url_, variant_));
}

void ArtworkImage::show(const QImage& image) {
  const bool had = hasImage();
  if (image.isNull() && shown_.isNull()) return;
  shown_ = image;
  textureStale_ = true;
  update();
  if (had != hasImage()) Q_EMIT hasImageChanged();
}

ArtworkImage::Placement ArtworkImage::place(QSizeF picture, QRectF bounds, bool fit) {
  Placement placement{bounds, QRectF(QPointF(0, 0), picture)};
  if (picture.isEmpty() || bounds.isEmpty()) return placement;
  const double scaleX = bounds.width() / picture.width();
  const double scaleY = bounds.height() / picture.height();
  if (fit) {
    const QSizeF size = picture * std::min(scaleX, scaleY);
    placement.target = QRectF(bounds.center().x() - size.width() / 2,
                              bounds.center().y() - size.height() / 2, size.width(), size.height());
  } else {
    // The part of the picture that, scaled up to cover the bounds, falls inside them.
    const QSizeF visible = bounds.size() / std::max(scaleX, scaleY);
    placement.source = QRectF((picture.width() - visible.width()) / 2,
                              (picture.height() - visible.height()) / 2, visible.width(),
                              visible.height());
  }
  return placement;
}

QSGNode* ArtworkImage::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  auto* node = static_cast<QSGImageNode*>(old);
  if (shown_.isNull() || !window()) {
    delete node;
    return nullptr;
  }
  if (!node) {
    node = window()->createImageNode();
    node->setOwnsTexture(true);
    node->setFiltering(QSGTexture::Linear);
    textureStale_ = true;
  }
  const Placement placement = place(QSizeF(shown_.size()), boundingRect(), fit_);
  // The software scene graph scales a picture smoothly on every frame it draws; a grid of
  // posters then spends most of each frame on that. There the picture is scaled once, to the
  // pixels it covers, and drawn as it is.
  const bool software =
      window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
  const double ratio = window()->effectiveDevicePixelRatio();
  const QSize pixels(static_cast<int>(std::ceil(placement.target.width() * ratio)),
                     static_cast<int>(std::ceil(placement.target.height() * ratio)));
  const bool scale = software && !pixels.isEmpty() && pixels.width() < shown_.width();
  if (scale && pixels != scaledSize_) textureStale_ = true;
  if (!scale && !scaledSize_.isEmpty()) textureStale_ = true;
  if (textureStale_) {
    if (scale) {
      const QImage part = shown_.copy(placement.source.toAlignedRect())
                              .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      node->setTexture(window()->createTextureFromImage(part));
      scaledSize_ = pixels;
    } else {
      node->setTexture(window()->createTextureFromImage(shown_));
      scaledSize_ = QSize();
    }
    textureStale_ = false;
  }
  node->setRect(placement.target);
  node->setSourceRect(scale ? QRectF(QPointF(0, 0), QSizeF(pixels)) : placement.source);
  return node;
}

}  // namespace velmora
