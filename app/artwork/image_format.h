#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImageReader>

namespace velmora {

// Qt's image reader, left to find its decoder, loads every image format plugin there is (tens of
// libraries, with theirs) to ask each whether it reads the picture, even a PNG, which Qt decodes
// itself. A reader set up here goes to the decoder of `format` alone: Qt's own, or that one
// format's plugin.
inline void readOnlyAs(QImageReader& reader, const QByteArray& format) {
  reader.setFormat(format);
  reader.setAutoDetectImageFormat(false);
}

// The format a picture's first bytes declare, among PNG, JPEG, WebP and BMP; empty for any other.
inline QByteArray formatBySignature(QByteArrayView bytes) {
  if (bytes.startsWith(QByteArrayView("\x89PNG\r\n\x1a\n", 8))) return QByteArrayLiteral("png");
  if (bytes.startsWith(QByteArrayView("\xFF\xD8\xFF", 3))) return QByteArrayLiteral("jpeg");
  if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.sliced(8, 4) == "WEBP") {
    return QByteArrayLiteral("webp");
  }
  if (bytes.startsWith("BM")) return QByteArrayLiteral("bmp");
  return {};
}

}  // namespace velmora
