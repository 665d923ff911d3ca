/*
 * Keeps two picture buffers, a back one the engine decodes into and a front one for the item, and
 * trades them when a picture is complete. The front pixels can then be moved out to the reader,
 * whose spare buffer comes back in exchange, so pictures pass through without being copied. One
 * mutex guards all the state, and a serial number tells the reader whether anything changed. The
 * engine has to configure a size before it asks for planes and presents.
 */
#include "app/player_core/video_frame_sink.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora {

namespace {

constexpr std::uint32_t kRowAlignment = 64;
// Vector code reads (and writes) whole blocks past the last pixel of a row, the last row too.
constexpr std::size_t kSlack = 256;

// Rounds up to the next multiple of 64: 1920 stays 1920, 1921 becomes 1984.
std::uint32_t aligned(std::uint32_t bytes) {
  return (bytes + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
}

}  // namespace

VideoFrameSink::Layout VideoFrameSink::layoutFor(std::uint32_t width, std::uint32_t height) {
  Layout layout;
  // Rounded up, so an odd last column or row still has a chroma sample. For 1920x1080 the pitches
  // are 1920, 960 and 960, the offsets 0, 2073600 and 2592000, and the total 3110400 plus the
  // slack.
  const std::uint32_t chromaWidth = (width + 1) / 2;
  const std::uint32_t chromaHeight = (height + 1) / 2;
  layout.pitches = {aligned(width), aligned(chromaWidth), aligned(chromaWidth)};
  layout.lines = {height, chromaHeight, chromaHeight};
  std::size_t offset = 0;
  for (std::size_t plane = 0; plane < 3; ++plane) {
    layout.offsets[plane] = offset;
    offset += std::size_t(layout.pitches[plane]) * layout.lines[plane];
  }
  layout.bytes = offset + kSlack;
  return layout;
}

bool VideoFrameSink::usesBT709(std::uint32_t width, std::uint32_t height) {
  // The width test catches wide pictures of few lines: 1280x536 is BT.709, 720x576 is BT.601.
  return width >= 1280 || height > 576;
}

std::uint32_t rgbOfYUV(int y, int u, int v, bool bt709, bool fullRange) {
  const double kr = bt709 ? 0.2126 : 0.299;
  const double kb = bt709 ? 0.0722 : 0.114;
  const double kg = 1 - kr - kb;
  // Limited luma spans 219 steps from 16, chroma 224 steps around 128: y = 235 gives 255, y = 16
  // gives 0.
  const double luma = fullRange ? y : (y - 16) * 255.0 / 219;
  const double cb = fullRange ? u - 128 : (u - 128) * 255.0 / 224;
  const double cr = fullRange ? v - 128 : (v - 128) * 255.0 / 224;
  auto channel = [](double value) {
    return std::uint32_t(std::clamp(std::lround(value), 0L, 255L));
  };
  const double r = luma + 2 * (1 - kr) * cr;
  const double b = luma + 2 * (1 - kb) * cb;
  // Green has no difference signal of its own; it is what remains of luma once the red and blue
  // shares are taken out.
  const double g = (luma - kr * r - kb * b) / kg;
  return channel(r) << 16 | channel(g) << 8 | channel(b);
}

VideoFrameSink::Layout VideoFrameSink::configure(std::uint32_t width, std::uint32_t height,
                                                 bool fullRange) {
  std::lock_guard lock(mutex_);
  width_ = width;
  height_ = height;
  fullRange_ = fullRange;
  layout_ = layoutFor(width, height);
  // Only the back buffer changes; the front keeps its own layout, so the previous picture stays
  // readable until the next present().
  back_.assign(layout_.bytes, 0);
  return layout_;
}

void VideoFrameSink::lockPlanes(void* planes[3]) {
  std::lock_guard lock(mutex_);
  for (std::size_t plane = 0; plane < 3; ++plane) {
    // The pointers are used after the lock is gone. present() trades the buffers, so they must be
    // fetched anew for each picture.
    planes[plane] = back_.data() + layout_.offsets[plane];
  }
}

void VideoFrameSink::present() {
  std::function<void()> notify;
  {
    std::lock_guard lock(mutex_);
    if (released_) return;
    // The engine decodes into one buffer and locks it again only after this display, so the
    // two buffers can trade places instead of copying a whole picture.
    front_.pixels.swap(back_);
    // The buffer traded in may be empty or sized for an earlier layout.
    back_.resize(layout_.bytes);
    front_.width = width_;
    front_.height = height_;
    front_.fullRange = fullRange_;
    front_.layout = layout_;
    ++front_.serial;
    taken_ = false;
    notify = onFrame_;
  }
  // Called on a copy and outside the lock, since a callback that reads the sink would deadlock on
  // the mutex.
  if (notify) notify();
}

void VideoFrameSink::release() {
  std::function<void()> notify;
  {
    std::lock_guard lock(mutex_);
    if (released_) return;
    released_ = true;
    front_.pixels.clear();
    front_.width = 0;
    front_.height = 0;
    front_.layout = {};
    // The new serial makes takeIfNewer() hand out the empty frame, which clears the reader's
    // picture.
    ++front_.serial;
    notify = onFrame_;
  }
  if (notify) notify();
}

void VideoFrameSink::setDisplayAspect(double aspect) {
  std::function<void()> notify;
  {
    std::lock_guard lock(mutex_);
    // Negative values and NaN fail the comparison and become 0.
    displayAspect_ = aspect > 0 ? aspect : 0;
    notify = onFrame_;
  }
  if (notify) notify();
}

void VideoFrameSink::setSourceAspect(double aspect) {
  std::function<void()> notify;
  {
    std::lock_guard lock(mutex_);
    const double value = aspect > 0 ? aspect : 0;
    if (value == sourceAspect_) return;
    sourceAspect_ = value;
    notify = onFrame_;
  }
  if (notify) notify();
}

double VideoFrameSink::sourceAspect() const {
  std::lock_guard lock(mutex_);
  return sourceAspect_;
}

double VideoFrameSink::effectiveAspect() const {
  std::lock_guard lock(mutex_);
  if (displayAspect_ > 0) return displayAspect_;
  if (sourceAspect_ > 0) return sourceAspect_;
  return front_.height ? double(front_.width) / front_.height : 0;
}

bool VideoFrameSink::takeIfNewer(std::uint64_t serial, Frame& out,
                                 std::vector<std::uint8_t>& spare) {
  std::lock_guard lock(mutex_);
  // Any difference counts, not only a larger number. Both sides start at 0, so nothing is handed
  // over before the first picture.
  if (front_.serial == serial) return false;
  out.width = front_.width;
  out.height = front_.height;
  out.fullRange = front_.fullRange;
  out.layout = front_.layout;
  out.serial = front_.serial;
  out.pixels = std::move(front_.pixels);
  // The spare reaches the back at the next present(), so the same buffers keep circulating.
  front_.pixels = std::move(spare);
  spare.clear();
  taken_ = !out.pixels.empty();
  return true;
}

std::uint64_t VideoFrameSink::serial() const {
  std::lock_guard lock(mutex_);
  return front_.serial;
}

void VideoFrameSink::setOnFrame(std::function<void()> onFrame) {
  std::lock_guard lock(mutex_);
  // A notification that already copied the old callback can still run after this returns.
  onFrame_ = std::move(onFrame);
}

std::uint32_t VideoFrameSink::pixelAt(std::uint32_t x, std::uint32_t y) const {
  std::lock_guard lock(mutex_);
  if (taken_ || x >= front_.width || y >= front_.height || front_.pixels.empty()) return 0;
  const Layout& layout = front_.layout;
  auto sample = [&](std::size_t plane, std::uint32_t column, std::uint32_t row) {
    return int(
        front_.pixels[layout.offsets[plane] + std::size_t(row) * layout.pitches[plane] + column]);
  };
  // Each 2x2 block shares one chroma sample: pixels (2,2) to (3,3) read (1,1).
  return rgbOfYUV(sample(0, x, y), sample(1, x / 2, y / 2), sample(2, x / 2, y / 2),
                  usesBT709(front_.width, front_.height), front_.fullRange);
}

std::uint32_t VideoFrameSink::width() const {
  std::lock_guard lock(mutex_);
  return front_.width;
}

std::uint32_t VideoFrameSink::height() const {
  std::lock_guard lock(mutex_);
  return front_.height;
}

double VideoFrameSink::displayAspect() const {
  std::lock_guard lock(mutex_);
  return displayAspect_;
}

bool VideoFrameSink::released() const {
  std::lock_guard lock(mutex_);
  return released_;
}

}  // namespace velmora
