#include "app/player_video/picture_scaler.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace velmora {

PictureScaler::~PictureScaler() {
  sws_freeContext(context_);
}

bool PictureScaler::scale(const VideoFrameSink::Frame& frame, QImage& image) {
  if (frame.pixels.empty() || image.isNull() || image.format() != QImage::Format_RGB32) {
    return false;
  }
  const Key key{frame.width, frame.height, image.width(), image.height(), frame.fullRange};
  if (!context_ || !(key == key_)) {
    // Bilinear: swscale widens the filter when it shrinks, so detail averages rather than
    // aliases; at the picture's own size it takes its unscaled converter and filters nothing.
    context_ = sws_getCachedContext(context_, int(frame.width), int(frame.height),
                                    frame.fullRange ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P,
                                    image.width(), image.height(), AV_PIX_FMT_BGRA, SWS_BILINEAR,
                                    nullptr, nullptr, nullptr);
    if (!context_) return false;
    const int* matrix = sws_getCoefficients(
        VideoFrameSink::usesBT709(frame.width, frame.height) ? SWS_CS_ITU709 : SWS_CS_ITU601);
    sws_setColorspaceDetails(context_, matrix, frame.fullRange ? 1 : 0, matrix, 1, 0, 1 << 16,
                             1 << 16);
    key_ = key;
  }
  const VideoFrameSink::Layout& layout = frame.layout;
  const std::uint8_t* source[4] = {frame.pixels.data() + layout.offsets[0],
                                   frame.pixels.data() + layout.offsets[1],
                                   frame.pixels.data() + layout.offsets[2], nullptr};
  const int sourcePitches[4] = {int(layout.pitches[0]), int(layout.pitches[1]),
                                int(layout.pitches[2]), 0};
  std::uint8_t* target[4] = {image.bits(), nullptr, nullptr, nullptr};
  const int targetPitches[4] = {int(image.bytesPerLine()), 0, 0, 0};
  return sws_scale(context_, source, sourcePitches, 0, int(frame.height), target,
                   targetPitches) > 0;
}

}  // namespace velmora
