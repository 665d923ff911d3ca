#include "core/replies/png_check.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace velmora {

namespace {

constexpr png_alloc_size_t kChunkMemoryLimit = 1 << 20;  // text, profile and other side chunks

struct Input {
  std::span<const unsigned char> bytes;
  std::size_t offset = 0;
  bool animated = false;
};

void readInput(png_structp png, png_bytep out, png_size_t length) {
  auto* input = static_cast<Input*>(png_get_io_ptr(png));
  if (length > input->bytes.size() - input->offset) png_error(png, "truncated");
  std::memcpy(out, input->bytes.data() + input->offset, length);
  input->offset += length;
}

// libpng knows no animation chunks, so they reach here; an animation is refused at once.
int inspectChunk(png_structp png, png_unknown_chunkp chunk) {
  if (std::memcmp(chunk->name, "acTL", 4) == 0) {
    static_cast<Input*>(png_get_user_chunk_ptr(png))->animated = true;
    return -1;
  }
  return 0;
}

// Errors end the decode without a word on stderr; warnings are dropped.
void fail(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void quiet(png_structp, png_const_charp) {}

// libpng reports errors by longjmp to here. Only objects owned by the caller are touched after
// the setjmp, so the jump skips no destructor.
bool decodeInto(png_structp png, png_infop info, std::uint32_t maximumSide,
                std::vector<unsigned char>& pixels, std::vector<png_bytep>& rows, PNGSize& size) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (width < 1 || height < 1 || width > maximumSide || height > maximumSide) return false;
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const png_size_t rowBytes = png_get_rowbytes(png, info);
  pixels.resize(rowBytes * height);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + rowBytes * y;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);  // the chunks after the pixels too, up to IEND
  size = {width, height};
  return true;
}

}  // namespace

std::optional<PNGSize> decodeStillPNG(std::span<const unsigned char> bytes,
                                      std::uint32_t maximumSide) {
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, quiet);
  if (!png) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return std::nullopt;
  }
  Input input{bytes};
  png_set_read_fn(png, &input, readInput);
  png_set_read_user_chunk_fn(png, &input, inspectChunk);
  png_set_user_limits(png, maximumSide, maximumSide);
  png_set_chunk_malloc_max(png, kChunkMemoryLimit);

  std::vector<unsigned char> pixels;
  std::vector<png_bytep> rows;
  PNGSize size;
  const bool decoded = decodeInto(png, info, maximumSide, pixels, rows, size);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!decoded || input.animated) return std::nullopt;
  return size;
}

}  // namespace velmora
