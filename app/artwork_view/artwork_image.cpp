#include "app/artwork_view/artwork_image.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGTexture>

#include <cmath>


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
  const bool covered = coversFrame();
  fit_ = fit;
  Q_EMIT fitChanged();
  if (covered != coversFrame()) Q_EMIT coversFrameChanged();
  update();
}

void ArtworkImage::setCornerRadius(qreal radius) {
  if (qFuzzyCompare(radius, cornerRadius_)) return;
  cornerRadius_ = radius;
  Q_EMIT cornerRadiusChanged();
  update();
}

void ArtworkImage::setSurround(const QColor& colour) {
  if (colour == surround_) return;
  surround_ = colour;
  Q_EMIT surroundChanged();
  update();
}

void ArtworkImage::componentComplete() {
  QQuickItem::componentComplete();
  refresh();
}

// A new address: the old picture goes at once, the memory hit (if any) shows in its place, and
// a load starts for the rest.
void ArtworkImage::refresh() {
  if (!isComponentComplete()) return;
  request_.follow(url_, variant_, this, [this](const QImage& image) { show(image); });
}

void ArtworkImage::show(const QImage& image) {
  const bool had = hasImage();
  const bool covered = coversFrame();
  if (image.isNull() && shown_.isNull()) return;
  shown_ = image;
  textureStale_ = true;
  update();
  if (had != hasImage()) Q_EMIT hasImageChanged();
  if (covered != coversFrame()) Q_EMIT coversFrameChanged();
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
  // pixels it covers, and drawn as it is. Rounded corners are painted into the picture once
  // on any scene graph.
  const bool software =
      window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
  const double ratio = window()->effectiveDevicePixelRatio();
  const QSize pixels(static_cast<int>(std::ceil(placement.target.width() * ratio)),
                     static_cast<int>(std::ceil(placement.target.height() * ratio)));
  const QRect source = placement.source.toAlignedRect();
  const bool scale = software && !pixels.isEmpty() && pixels.width() < shown_.width();
  const bool round = cornerRadius_ > 0 && !pixels.isEmpty() && !source.isEmpty();
  std::optional<PictureRecipe> recipe;
  if (scale) {
    recipe = PictureRecipe{source, pixels, round ? cornerRadius_ * ratio : 0, surround_};
  } else if (round) {
    // At the picture's own resolution: the radius in its pixels.
    recipe = PictureRecipe{source, source.size(),
                           cornerRadius_ * source.width() / placement.target.width(), surround_};
  }
  if (recipe != recipe_) textureStale_ = true;
  if (textureStale_) {
    node->setTexture(window()->createTextureFromImage(
        recipe ? preparedPicture(request_.key(), shown_, *recipe) : shown_));
    recipe_ = recipe;
    textureStale_ = false;
  }
  node->setRect(placement.target);
  node->setSourceRect(recipe ? QRectF(QPointF(0, 0), QSizeF(recipe->pixels)) : placement.source);
  return node;
}

}  // namespace velmora
