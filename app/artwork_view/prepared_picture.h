#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace velmora {

// How a view draws a picture once rather than on every frame: the part it shows, at the pixel
// size it covers, its corners rounded by painting them in the colour around it.
struct PictureRecipe {
  QRect source;
  QSize pixels;
  // In output pixels; 0 leaves the corners square.
  qreal cornerRadius = 0;
  QColor surround;

  bool operator==(const PictureRecipe&) const = default;
};

// The prepared picture for `recipe` of `picture`, the one kept under `key` (the picture's
// artwork key) when there is one. Grids show the same pictures again and again as their cells
// recycle and as screens are rebuilt, so a few screens' worth are kept. Thread-safe.
QImage preparedPicture(const QString& key, const QImage& picture, const PictureRecipe& recipe);

// Paints the corners outside a rounded rectangle of `radius` over all of `image` in `surround`
// (antialiased); a surround that is not opaque leaves the corners that transparent.
void roundCorners(QImage& image, qreal radius, const QColor& surround);

}  // namespace velmora
