#include "app/player_core/decoded_picture_size.h"

#include <initializer_list>

namespace velmora {

namespace {

// Decoders round a picture up to 16 or 32 rows or columns.
constexpr unsigned kMaxRounding = 32;
// H.264's decoder reads one row beyond its chroma: two more rows past the rounding.
constexpr unsigned kH264ExtraRows = 2;

// The largest common size in (padded - kMaxRounding, padded], else `otherwise`.
unsigned commonSizeWithin(unsigned padded, std::initializer_list<unsigned> common,
                          unsigned otherwise) {
  for (const unsigned size : common) {
    if (size <= padded && size + kMaxRounding > padded) return size;
  }
  return otherwise;
}

}  // namespace

PictureDimensions visiblePictureSize(PictureDimensions buffer, PictureDimensions track) {
  // A track size that the rounding cannot explain is stale (an adaptive stream switched).
  auto fits = [](unsigned size, unsigned padded, unsigned extra) {
    return size > 0 && size <= padded && size + kMaxRounding + extra > padded;
  };
  if (fits(track.width, buffer.width, 0) && fits(track.height, buffer.height, kH264ExtraRows)) {
    return track;
  }
  const unsigned rows =
      buffer.height % 16 == kH264ExtraRows ? buffer.height - kH264ExtraRows : buffer.height;
  // Sizes nothing rounded up stay as they are.
  return {commonSizeWithin(
              buffer.width,
              {3840, 2560, 1920, 1440, 1366, 1280, 1024, 960, 720, 704, 640, 480, 352, 320},
              buffer.width),
          commonSizeWithin(rows, {2160, 1440, 1080, 768, 720, 576, 540, 480, 360, 288, 240},
                           buffer.height)};
}

}  // namespace velmora
