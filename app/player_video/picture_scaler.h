#pragma once

#include <QImage>

#include "app/player_core/video_frame_sink.h"

struct SwsContext;

namespace velmora {

// Turns a session's 4:2:0 picture into the RGB32 image the item draws, scaling while it
// converts (one pass over the pixels), so a picture is never made larger than it is shown.
class PictureScaler {
 public:
  PictureScaler() = default;
  PictureScaler(const PictureScaler&) = delete;
  PictureScaler& operator=(const PictureScaler&) = delete;
  ~PictureScaler();

  // Fills `image` (RGB32, of the size to show) from `frame`; false when it cannot.
  bool scale(const VideoFrameSink::Frame& frame, QImage& image);

 private:
  SwsContext* context_ = nullptr;
  // What context_ was last set up for, so the colour tables are set only when it changes.
  struct Key {
    std::uint32_t width = 0, height = 0;
    int targetWidth = 0, targetHeight = 0;
    bool fullRange = false;
    bool operator==(const Key&) const = default;
  } key_;
};

}  // namespace velmora
