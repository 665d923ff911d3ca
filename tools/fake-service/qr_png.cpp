/*
 * Turns text into a QR code and then into PNG bytes held in memory. qrCodePNG() has libqrencode
 * build the module matrix, paints it into a grey pixel buffer, and passes that to writeGrey(),
 * which drives libpng. The append() callback collects the output, and fail() turns a libpng error
 * into a false result.
 */
#include "tools/fake-service/qr_png.h"

#include <png.h>
#include <qrencode.h>

#include <csetjmp>
#include <memory>
#include <vector>

namespace velmora::fake {

namespace {

constexpr int kQuietZone = 4;

void append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<QByteArray*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}

// libpng requires that an error callback does not return, so this one jumps back to the setjmp in
// writeGrey().
void fail(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

// Only objects owned by the caller are touched after the setjmp, so a jump skips no destructor.
bool writeGrey(png_structp png, png_infop info, int side, const std::vector<unsigned char>& pixels,
               QByteArray& out) {
  // Set before the other libpng calls here, since an error in one of them lands on this line with
  // the value 1.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, append, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side), 8,
               PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < side; ++y) {
    png_write_row(png, pixels.data() + static_cast<std::size_t>(y) * side);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

QByteArray qrCodePNG(const QByteArray& text, int scale) {
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
  if (!code || scale < 1) return {};
  const int modules = code->width + 2 * kQuietZone;
  const int side = modules * scale;
  // Starts all white, quiet zone included, so that only dark modules need painting. A code 21
  // modules wide at scale 4 gives 29 modules and a side of 116 pixels.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(side) * side, 0xFF);
  for (int my = 0; my < code->width; ++my) {
    for (int mx = 0; mx < code->width; ++mx) {
      if ((code->data[my * code->width + mx] & 1) == 0) continue;  // bit 0: a dark module
      for (int y = 0; y < scale; ++y) {
        const std::size_t row = static_cast<std::size_t>((my + kQuietZone) * scale + y) * side;
        for (int x = 0; x < scale; ++x) pixels[row + (mx + kQuietZone) * scale + x] = 0;
      }
    }
  }

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, nullptr);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  QByteArray out;
  const bool written = info && writeGrey(png, info, side, pixels, out);
  // Runs after failure too, and copes with an info struct that could not be created.
  png_destroy_write_struct(&png, &info);
  return written ? out : QByteArray();
}

}  // namespace velmora::fake
