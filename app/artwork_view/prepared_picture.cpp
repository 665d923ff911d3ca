#include "app/artwork_view/prepared_picture.h"

#include <QCache>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

namespace velmora {

namespace {

// About 150 poster cards at grid size: more than two screens of the largest grid.
constexpr qsizetype kKeptKilobytes = 32 * 1024;

// A picture's key and its recipe: built for every view that draws it, so no string of them.
struct PreparedKey {
  QString key;
  PictureRecipe recipe;

  bool operator==(const PreparedKey&) const = default;
};

size_t qHash(const PreparedKey& name, size_t seed = 0) {
  const QRect& s = name.recipe.source;
  return qHashMulti(seed, name.key, s.x(), s.y(), s.width(), s.height(),
                    name.recipe.pixels.width(), name.recipe.pixels.height(),
                    name.recipe.cornerRadius, name.recipe.surround.rgba());
}

struct PreparedPictures {
  QMutex mutex;
  QCache<PreparedKey, QImage> pictures{kKeptKilobytes};
};

PreparedPictures& prepared() {
  static PreparedPictures kept;
  return kept;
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
  const PreparedKey name{key, recipe};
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
