#pragma once

#include <QByteArray>
#include <QImage>

#include "core/artwork/artwork_variant.h"

namespace velmora {

// Largest image, in pixels, that is decoded at all. A small file can declare a huge image; the
// declared size is checked against this before any pixel is decoded.
inline constexpr qint64 kMaxArtworkPixels = 40'000'000;

// Bytes of an image file in, a thumbnail out: decoded straight to at most the variant's raw
// value on its longest side (never enlarged), with the file's orientation applied, ready to
// draw (premultiplied). A null image for anything that is not a whole PNG, JPEG, WebP or BMP
// within the size limit. Safe from any thread; never throws.
QImage decodeArtwork(const QByteArray& bytes, ArtworkVariant variant);
// The same with another pixel limit.
QImage decodeArtwork(const QByteArray& bytes, ArtworkVariant variant, qint64 maxPixels);

}  // namespace velmora
