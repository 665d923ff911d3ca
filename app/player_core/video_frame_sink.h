#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace velmora {

// The latest decoded picture of a session, planar 8-bit 4:2:0 (Y, then U, then V: libvlc's
// "I420", or "J420" when full range), as the decoder makes it: the engine converts nothing,
// and the video item converts only the pictures it draws, straight to the size it draws them.
// The engine writes from its decoder threads; the video item reads on the render thread.
// Thread-safe.
class VideoFrameSink {
 public:
  // Where the three planes lie in one picture's bytes.
  struct Layout {
    std::array<std::uint32_t, 3> pitches{};  // bytes per row
    std::array<std::uint32_t, 3> lines{};    // rows
    std::array<std::size_t, 3> offsets{};
    std::size_t bytes = 0;
  };
  struct Frame {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool fullRange = false;  // 0...255 levels rather than 16...235
    Layout layout;
    std::vector<std::uint8_t> pixels;
    std::uint64_t serial = 0;  // grows with every presented picture
  };

  // The planes of a `width` x `height` picture, rows aligned and the end padded for vector
  // code.
  static Layout layoutFor(std::uint32_t width, std::uint32_t height);
  // HD pictures are BT.709, smaller ones BT.601: the common rule when the stream says nothing
  // the memory output could pass on.
  static bool usesBT709(std::uint32_t width, std::uint32_t height);

  // --- Engine side.
  // A new picture size: the back buffer the engine decodes into.
  Layout configure(std::uint32_t width, std::uint32_t height, bool fullRange);
  // The engine's decode planes; valid between configure() and the next configure().
  void lockPlanes(void* planes[3]);
  // The decoded picture is complete: it becomes the one shown.
  void present();
  // No more pictures from this session (closed or replaced): the item shows black.
  void release();
  // The chosen display aspect (width over height); 0: the picture's own.
  void setDisplayAspect(double aspect);
  // The media's own aspect. The engine may hand over pictures of another shape (anamorphic
  // pixels), so the item draws by this one when it is known.
  void setSourceAspect(double aspect);

  // --- Item side.
  // Hands the presented picture over without a copy when it is newer than `serial`: its pixels
  // move into `out`, and `spare` (a buffer the caller no longer uses) takes their place in the
  // sink. pixelAt() then answers 0 until the next picture.
  bool takeIfNewer(std::uint64_t serial, Frame& out, std::vector<std::uint8_t>& spare);
  std::uint64_t serial() const;
  // Called after each present() and release(), on the engine's thread: must be cheap.
  void setOnFrame(std::function<void()> onFrame);
  // A pixel of the presented picture as 0x00RRGGBB (tests), 0 when there is none.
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
  bool fullRange_ = false;
  Layout layout_;
  bool released_ = false;
  bool taken_ = false;  // the presented pixels went to the item
  double displayAspect_ = 0;
  double sourceAspect_ = 0;
  std::function<void()> onFrame_;
};

// One 8-bit Y'CbCr sample as 0x00RRGGBB, by `bt709` or BT.601 and the range.
std::uint32_t rgbOfYUV(int y, int u, int v, bool bt709, bool fullRange);

}  // namespace velmora
