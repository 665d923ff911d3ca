// The artwork decoder on bytes from anywhere: it gives a null image or a thumbnail within the
// size class, never more pixels than the limit allows, in one of the two drawing formats, and
// it never crashes, hangs or allocates without bound (the declared size is checked before
// decoding and the allocation limit stays set).
#include <QByteArray>
#include <QImage>
#include <QLoggingCategory>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "app/artwork/artwork_decoder.h"
#include "fuzz_support.h"

// libpng's warnings about broken files would fill the log and slow every run down.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  if (size == 0) return 0;
  // The first byte picks the size class, the rest is the file.
  constexpr ArtworkVariant kVariants[] = {ArtworkVariant::logo, ArtworkVariant::poster,
                                          ArtworkVariant::feature};
  const ArtworkVariant variant = kVariants[data[0] % 3];
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  const QImage image = decodeArtwork(bytes, variant);
  if (image.isNull()) return 0;
  FUZZ_CHECK(image.width() >= 1 && image.height() >= 1);
  FUZZ_CHECK(std::max(image.width(), image.height()) <= rawValue(variant));
  FUZZ_CHECK(image.format() == QImage::Format_RGB32 ||
             image.format() == QImage::Format_ARGB32_Premultiplied);
  // Every line is really there to be drawn.
  FUZZ_CHECK(image.bytesPerLine() >= image.width() * 4);
  volatile std::uint8_t sink = image.constScanLine(image.height() - 1)[image.width() * 4 - 1];
  (void)sink;
  return 0;
}
