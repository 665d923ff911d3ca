#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace velmora {

// The latest decoded picture of a session, 32-bit BGRA/"RV32" rows (a pixel is 0xAARRGGBB in
// native order). The engine writes from its decoder threads; the video item reads on the
// render thread. Thread-safe.
class VideoFrameSink {
 public:
  struct Frame {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t pitch = 0;  // bytes per row
    std::vector<std::uint8_t> pixels;
    std::uint64_t serial = 0;  // grows with every presented picture
  };

  // --- Engine side.
  // A new picture size: the back buffer the engine decodes into. Returns the pitch.
  std::uint32_t configure(std::uint32_t width, std::uint32_t height);
  // The engine's decode buffer; valid between configure() and the next configure().
  void* lockBuffer();
  void unlockBuffer();
  // The decoded picture is complete: it becomes the one shown.
  void present();
  // No more pictures from this session (closed or replaced): the item shows black.
  void release();
  // The chosen display aspect (width over height); 0: the picture's own.
  void setDisplayAspect(double aspect);
  // The media's own aspect. The engine may hand over pictures scaled to another shape (libvlc
  // 3 does), so the item draws by this one when it is known.
  void setSourceAspect(double aspect);

  // --- Item side.
  // Copies the presented picture when it is newer than `serial`; false otherwise.
  bool copyIfNewer(std::uint64_t serial, Frame& out) const;
  // Hands the presented picture over without a copy when it is newer than `serial`: its pixels
  // move into `out`, and `spare` (a buffer the caller no longer uses) takes their place in the
  // sink. pixelAt() then answers 0 until the next picture.
  bool takeIfNewer(std::uint64_t serial, Frame& out, std::vector<std::uint8_t>& spare);
  std::uint64_t serial() const;
  // Called after each present() and release(), on the engine's thread: must be cheap.
  void setOnFrame(std::function<void()> onFrame);
  // A pixel of the presented picture (tests), 0 when there is none.
  std::uint32_t pixelAt(std::uint32_t x, std::uint32_t y) const;
  std::uint32_t width() const;
  std::uint32_t height() const;
  double displayAspect() const;
  double sourceAspect() const;
  // What the item draws by: the chosen aspect, else the media's, else the picture's shape.
  double effectiveAspect() const;
  bool released() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::uint8_t> back_;
  Frame front_;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::uint32_t pitch_ = 0;
  bool released_ = false;
  bool taken_ = false;  // the presented pixels went to the item
  double displayAspect_ = 0;
  double sourceAspect_ = 0;
  std::function<void()> onFrame_;
};

}  // namespace velmora
