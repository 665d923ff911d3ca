#pragma once

#include <QImage>

#include <array>
#include <vector>

#include "app/player_core/video_frame_sink.h"

struct SwsContext;

namespace velmora {

// Turns a session's 4:2:0 picture into the RGB32 image the item draws, never making it larger
// than it is shown. A smaller picture is scaled as 4:2:0 first and converted at its new size:
// half the bytes to filter, and the conversion takes swscale's unscaled vector path.
class PictureScaler {
 public:
  PictureScaler() = default;
  PictureScaler(const PictureScaler&) = delete;
  PictureScaler& operator=(const PictureScaler&) = delete;
  ~PictureScaler();

  // An RGB32 image of `size` to scale into: swscale's vector code writes whole blocks of
  // pixels, past the last one of a row, so its rows and its end leave room for that.
  static QImage makeImage(QSize size);
  // Fills `image` (from makeImage(), of the size to show) from `frame`; false when it cannot.
  bool scale(const VideoFrameSink::Frame& frame, QImage& image);

 private:
  struct Step {
    SwsContext* context = nullptr;
    int width = 0, height = 0, targetWidth = 0, targetHeight = 0;
    bool fullRange = false;
    bool toRGB = false;
    bool bt709 = false;
    bool operator==(const Step&) const = default;
  };
  // Sets `step` up as `wanted` (its context aside), keeping its context when nothing changed.
  static bool prepare(Step& step, const Step& wanted);
  static bool run(const Step& step, const std::uint8_t* const planes[3],
                  const VideoFrameSink::Layout& layout, std::uint8_t* const target[3],
                  const int targetPitches[3]);

  Step shrink_;   // 4:2:0 to smaller 4:2:0
  Step convert_;  // 4:2:0 to RGB32 at the same size
  VideoFrameSink::Layout shrunkLayout_;
  std::vector<std::uint8_t> shrunk_;
};

}  // namespace velmora
