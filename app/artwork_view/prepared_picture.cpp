#include "app/artwork_view/prepared_picture.h"

#include <QCache>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

namespace velmora {

namespace {

// About 150 poster cards at grid size: more than two screens of the largest grid.
constexpr qsizetype kKeptKilobytes = 32 * 1024;

struct PreparedPictures {
  QMutex mutex;
  QCache<QString, QImage> pictures{kKeptKilobytes};
};

PreparedPictures& prepared() {
  static PreparedPictures kept;
  return kept;
}

QString cacheKey(const QString& key, const PictureRecipe& recipe) {
  const QRect& s = recipe.source;
  return QStringLiteral("%1|%2,%3,%4,%5|%6x%7|%8|%9")
      .arg(key)
      .arg(s.x())
      .arg(s.y())
      .arg(s.width())
      .arg(s.height())
      .arg(recipe.pixels.width())
      .arg(recipe.pixels.height())
      .arg(recipe.cornerRadius)
      .arg(recipe.surround.rgba(), 0, 16);
}

QImage prepare(const QImage& picture, const PictureRecipe& recipe) {
  QImage part = picture.copy(recipe.source);
  if (part.size() != recipe.pixels) {
    part = part.scaled(recipe.pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  if (recipe.cornerRadius > 0) roundCorners(part, recipe.cornerRadius, recipe.surround);
  return part;
}

}  // namespace

void roundCorners(QImage& image, qreal radius, const QColor& surround) {
  if (image.isNull() || radius <= 0) return;
  // An opaque picture stays opaque, so the software scene graph copies it instead of blending.
  const bool opaque = surround.alpha() == 255;
  if (!opaque && image.format() != QImage::Format_ARGB32_Premultiplied) {
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
  } else if (opaque && image.format() != QImage::Format_RGB32 &&
             image.format() != QImage::Format_ARGB32_Premultiplied) {
    image.convertTo(QImage::Format_RGB32);
  }
  const QRectF bounds(QPointF(0, 0), QSizeF(image.size()));
  QPainterPath corners;
  corners.addRect(bounds);
  corners.addRoundedRect(bounds, radius, radius);  // odd-even fill: only the corners
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!opaque) painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillPath(corners, surround);
}

QImage preparedPicture(const QString& key, const QImage& picture, const PictureRecipe& recipe) {
  if (key.isEmpty()) return prepare(picture, recipe);
  const QString name = cacheKey(key, recipe);
  PreparedPictures& kept = prepared();
  {
    QMutexLocker lock(&kept.mutex);
    if (const QImage* found = kept.pictures.object(name)) return *found;
  }
  QImage made = prepare(picture, recipe);
  QMutexLocker lock(&kept.mutex);
  kept.pictures.insert(name, new QImage(made), qMax<qsizetype>(1, made.sizeInBytes() / 1024));
  return made;
}

}  // namespace velmora
