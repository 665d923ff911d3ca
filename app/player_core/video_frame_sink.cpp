#include "app/player_core/video_frame_sink.h"

#include <cstring>
#include <utility>

namespace velmora {

std::uint32_t VideoFrameSink::configure(std::uint32_t width, std::uint32_t height) {
  std::lock_guard lock(mutex_);
  width_ = width;
  height_ = height;
  pitch_ = width * 4;
  back_.assign(static_cast<std::size_t>(pitch_) * height, 0);
  return pitch_;
}

void* VideoFrameSink::lockBuffer() {
  std::lock_guard lock(mutex_);
  return back_.data();
}

void VideoFrameSink::unlockBuffer() {}

void VideoFrameSink::present() {
  std::function<void()> notify;
  {
    std::lock_guard lock(mutex_);
    if (released_) return;
    // The engine decodes into one buffer and locks it again only after this display, so the
    // two buffers can trade places instead of copying a whole picture.
    const std::size_t size = back_.size();
    front_.pixels.swap(back_);
    back_.resize(size);
    front_.width = width_;
    front_.height = height_;
    front_.pitch = pitch_;
    ++front_.serial;
    taken_ = false;
    notify = onFrame_;
  }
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
    front_.pitch = 0;
    ++front_.serial;
    notify = onFrame_;
  }
  if (notify) notify();
}

void VideoFrameSink::setDisplayAspect(double aspect) {
  std::function<void()> notify;
  {
    std::lock_guard lock(mutex_);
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

bool VideoFrameSink::copyIfNewer(std::uint64_t serial, Frame& out) const {
  std::lock_guard lock(mutex_);
  if (front_.serial == serial) return false;
  out = front_;
  return true;
}

bool VideoFrameSink::takeIfNewer(std::uint64_t serial, Frame& out,
                                 std::vector<std::uint8_t>& spare) {
  std::lock_guard lock(mutex_);
  if (front_.serial == serial) return false;
  out.width = front_.width;
  out.height = front_.height;
  out.pitch = front_.pitch;
  out.serial = front_.serial;
  out.pixels = std::move(front_.pixels);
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
  onFrame_ = std::move(onFrame);
}

std::uint32_t VideoFrameSink::pixelAt(std::uint32_t x, std::uint32_t y) const {
  std::lock_guard lock(mutex_);
  if (taken_ || x >= front_.width || y >= front_.height || front_.pixels.empty()) return 0;
  std::uint32_t pixel = 0;
  std::memcpy(&pixel, front_.pixels.data() + static_cast<std::size_t>(y) * front_.pitch + x * 4, 4);
  return pixel;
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
