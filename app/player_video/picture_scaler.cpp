#include "app/player_video/picture_scaler.h"

#include <cstdlib>

#include "app/player_video/swscale_library.h"

namespace velmora {

namespace {

constexpr qsizetype kRowAlignment = 64;
constexpr std::size_t kSlack = 256;

std::array<const std::uint8_t*, 3> planesOf(const std::uint8_t* bytes,
                                            const VideoFrameSink::Layout& layout) {
  return {bytes + layout.offsets[0], bytes + layout.offsets[1], bytes + layout.offsets[2]};
}

}  // namespace

QImage PictureScaler::makeImage(QSize size) {
  if (size.isEmpty()) return {};
  const qsizetype pitch =
      (qsizetype(size.width()) * 4 + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
  const std::size_t bytes = std::size_t(pitch) * std::size_t(size.height()) + kSlack;
  void* data = std::aligned_alloc(kRowAlignment,
                                  (bytes + kRowAlignment - 1) / kRowAlignment * kRowAlignment);
  if (!data) return {};
  // Owned by the image and every copy of it (a texture may hold one past the item).
  return QImage(
      static_cast<uchar*>(data), size.width(), size.height(), pitch, QImage::Format_RGB32,
      [](void* bytes) { std::free(bytes); }, data);
}

PictureScaler::~PictureScaler() {
  // A context exists only where the library was loaded.
  if (const SwscaleLibrary* sws = SwscaleLibrary::get()) {
    sws->freeContext(shrink_.context);
    sws->freeContext(convert_.context);
  }
}

bool PictureScaler::prepare(Step& step, const Step& wanted) {
  Step key = wanted;
  key.context = step.context;
  if (step.context && step == key) return true;
  const SwscaleLibrary* sws = SwscaleLibrary::get();
  if (sws == nullptr) return false;
  // Full range is told with the colour details (swscale's "J" formats are deprecated); the
  // shrink keeps the levels as they are either way.
  const AVPixelFormat planar = AV_PIX_FMT_YUV420P;
  // Bilinear: swscale widens the filter when it shrinks, so detail averages rather than
  // aliases; at the same size it filters nothing.
  key.context = sws->getCachedContext(step.context, key.width, key.height, planar, key.targetWidth,
                                     key.targetHeight, key.toRGB ? AV_PIX_FMT_BGRA : planar,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
  step.context = key.context;
  if (!step.context) return false;
  if (key.toRGB) {
    const int* matrix = sws->getCoefficients(key.bt709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
    sws->setColorspaceDetails(step.context, matrix, key.fullRange ? 1 : 0, matrix, 1, 0,
                              1 << 16, 1 << 16);
  }
  step = key;
  return true;
}

bool PictureScaler::run(const Step& step, const std::uint8_t* const planes[3],
                        const VideoFrameSink::Layout& layout, std::uint8_t* const target[3],
                        const int targetPitches[3]) {
  const std::uint8_t* source[4] = {planes[0], planes[1], planes[2], nullptr};
  const int sourcePitches[4] = {int(layout.pitches[0]), int(layout.pitches[1]),
                                int(layout.pitches[2]), 0};
  std::uint8_t* targets[4] = {target[0], target[1], target[2], nullptr};
  const int pitches[4] = {targetPitches[0], targetPitches[1], targetPitches[2], 0};
  // Only run after prepare() has made the context, so the library is there.
  return SwscaleLibrary::get()->scale(step.context, source, sourcePitches, 0, step.height,
                                      targets, pitches) > 0;
}

bool PictureScaler::scale(const VideoFrameSink::Frame& frame, QImage& image) {
  if (frame.pixels.empty() || image.isNull() || image.format() != QImage::Format_RGB32 ||
      image.bytesPerLine() % kRowAlignment != 0 || !image.isDetached() ||
      frame.pixels.size() < frame.layout.bytes) {
    return false;
  }
  const int width = int(frame.width);
  const int height = int(frame.height);
  std::array<const std::uint8_t*, 3> planes = planesOf(frame.pixels.data(), frame.layout);
  const VideoFrameSink::Layout* layout = &frame.layout;
  if (image.width() != width || image.height() != height) {
    if (!prepare(shrink_, {nullptr, width, height, image.width(), image.height(), frame.fullRange,
                           false, false})) {
      return false;
    }
    shrunkLayout_ = VideoFrameSink::layoutFor(unsigned(image.width()), unsigned(image.height()));
    shrunk_.resize(shrunkLayout_.bytes);
    std::uint8_t* const target[3] = {shrunk_.data() + shrunkLayout_.offsets[0],
                                     shrunk_.data() + shrunkLayout_.offsets[1],
                                     shrunk_.data() + shrunkLayout_.offsets[2]};
    const int pitches[3] = {int(shrunkLayout_.pitches[0]), int(shrunkLayout_.pitches[1]),
                            int(shrunkLayout_.pitches[2])};
    if (!run(shrink_, planes.data(), frame.layout, target, pitches)) return false;
    planes = planesOf(shrunk_.data(), shrunkLayout_);
    layout = &shrunkLayout_;
  }
  // The colour rule goes by the source's size, whatever size the picture is drawn at.
  const bool bt709 = VideoFrameSink::usesBT709(frame.width, frame.height);
  if (!prepare(convert_, {nullptr, image.width(), image.height(), image.width(), image.height(),
                          frame.fullRange, true, bt709})) {
    return false;
  }
  std::uint8_t* const target[3] = {image.bits(), nullptr, nullptr};
  const int pitches[3] = {int(image.bytesPerLine()), 0, 0};
  return run(convert_, planes.data(), *layout, target, pitches);
}

}  // namespace velmora
