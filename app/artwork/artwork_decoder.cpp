#include "app/artwork/artwork_decoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QSize>

#include <algorithm>
#include <cstdint>

#include "app/artwork/image_format.h"

namespace velmora {

namespace {

// Enough for the largest image allowed at four bytes a pixel, in MiB; a decoder that wants
// more than that is refused by Qt itself.
constexpr int kAllocationLimitMiB = int(kMaxArtworkPixels * 4 / (1024 * 1024)) + 1;

// Qt's JPEG decoder fills a cut-off file up with grey and reports success. A whole file ends
// its last scan with the end-of-image marker; entropy-coded data never holds that byte pair
// (0xFF is stuffed there), so the last end marker must come after the last start of scan.
bool jpegIsWhole(const QByteArray& bytes) {
  const qsizetype end = bytes.lastIndexOf(QByteArrayView("\xFF\xD9", 2));
  const qsizetype scan = bytes.lastIndexOf(QByteArrayView("\xFF\xDA", 2));
  return end >= 0 && scan >= 0 && end > scan;
}

// A PNG is a signature and a chain of chunks ending with IEND. libpng sizes a chunk's buffer
// by the length the chunk declares, so a chain that runs past the end of the bytes (a cut-off
// or forged file) is refused before it gets there.
bool pngIsWhole(const QByteArray& bytes) {
  const auto byte = [&](qsizetype i) { return std::uint32_t(std::uint8_t(bytes[i])); };
  qsizetype offset = 8;
  while (offset + 12 <= bytes.size()) {
    const std::uint32_t length =
        byte(offset) << 24 | byte(offset + 1) << 16 | byte(offset + 2) << 8 | byte(offset + 3);
    if (qint64(length) > bytes.size() - offset - 12) return false;
    if (QByteArrayView(bytes).sliced(offset + 4, 4) == "IEND") return true;
    offset += 12 + qsizetype(length);
  }
  return false;
}

}  // namespace

QImage decodeArtwork(const QByteArray& bytes, ArtworkVariant variant) {
  return decodeArtwork(bytes, variant, kMaxArtworkPixels);
}

QImage decodeArtwork(const QByteArray& bytes, ArtworkVariant variant, qint64 maxPixels) {
  if (bytes.isEmpty()) return {};
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  // The raster formats artwork comes in, told by the bytes themselves: every other decoder Qt
  // may have (TIFF, MNG, ICNS...) stays out of reach of bytes from any host. GIF too: Qt's GIF
  // reader sizes its canvas from the frames rather than the header, so a few bytes can make it
  // allocate gigabytes.
  const QByteArray format = formatBySignature(bytes);
  if (format.isEmpty()) return {};
  QImageReader reader(&buffer);
  readOnlyAs(reader, format);
  reader.setAllocationLimit(kAllocationLimitMiB);
  reader.setAutoTransform(true);
  if (format == "jpeg" && !jpegIsWhole(bytes)) return {};
  if (format == "png" && !pngIsWhole(bytes)) return {};

  // The declared size, read from the header alone.
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return {};
  if (qint64(size.width()) * qint64(size.height()) > maxPixels) return {};

  // The longest side does not change with the orientation, so the stored size gives the
  // scaled one; JPEG then decodes at a reduced scale instead of at full size.
  const int target = rawValue(variant);
  if (std::max(size.width(), size.height()) > target) {
    QSize scaled = size.scaled(target, target, Qt::KeepAspectRatio);
    scaled = scaled.expandedTo(QSize(1, 1));
    reader.setScaledSize(scaled);
  }
  QImage image;
  if (!reader.read(&image) || image.isNull()) return {};
  // A file can decode to another size than its header declared (a GIF's screen against its
  // frame): the result still keeps to the limit and the size class.
  if (qint64(image.width()) * qint64(image.height()) > maxPixels) return {};
  if (std::max(image.width(), image.height()) > target) {
    image = image.scaled(target, target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (image.isNull()) return {};
  }
  const QImage::Format drawn =
      image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
  if (image.format() != drawn) image.convertTo(drawn);
  return image;
}

}  // namespace velmora
