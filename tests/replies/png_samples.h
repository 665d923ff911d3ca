#pragma once

#include <png.h>
#include <zlib.h>

#include <QByteArray>

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::testing {

// A grey PNG of the given size, written with libpng.
inline QByteArray greyPNG(std::uint32_t width, std::uint32_t height) {
  QByteArray out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t length) {
        static_cast<QByteArray*>(png_get_io_ptr(p))
            ->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
      },
      nullptr);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<unsigned char> row(width);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) row[x] = static_cast<unsigned char>((x ^ y) & 0xFF);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// One chunk with its length and CRC.
inline QByteArray pngChunk(const char type[4], const QByteArray& data) {
  QByteArray chunk;
  const auto length = static_cast<std::uint32_t>(data.size());
  for (int shift = 24; shift >= 0; shift -= 8) chunk.append(char((length >> shift) & 0xFF));
  const QByteArray body = QByteArray(type, 4) + data;
  chunk += body;
  const auto crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(body.constData()), static_cast<uInt>(body.size())));
  for (int shift = 24; shift >= 0; shift -= 8) chunk.append(char((crc >> shift) & 0xFF));
  return chunk;
}

// The PNG with `chunk` inserted right after its header chunk (8 + 25 bytes in).
inline QByteArray withChunkAfterHeader(const QByteArray& png, const QByteArray& chunk) {
  return png.left(33) + chunk + png.mid(33);
}

// An animation control chunk: one frame, played once, as an APNG writer puts it.
inline QByteArray animationControl() {
  return pngChunk("acTL", QByteArray("\0\0\0\1\0\0\0\0", 8));
}

}  // namespace velmora::testing
