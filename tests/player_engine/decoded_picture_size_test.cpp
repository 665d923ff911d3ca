// The picture size asked of libvlc's memory output: the visible picture inside the decoder's
// buffer, so that libvlc copies each picture instead of rescaling it.

#include <gtest/gtest.h>

#include "app/player_core/decoded_picture_size.h"

namespace velmora {
namespace {

TEST(VisiblePictureSize, IsTheTracksSizeElseTheCommonSizeTheDecoderRoundedUp) {
  struct Case {
    PictureDimensions buffer;
    PictureDimensions track;
    PictureDimensions expected;
  };
  const Case cases[] = {
      {{1920, 1090}, {1920, 1080}, {1920, 1080}},  // a film: the demuxer knows
      {{1920, 1090}, {1920, 1072}, {1920, 1072}},  // an uncommon size the demuxer knows
      {{1920, 1090}, {}, {1920, 1080}},            // live H.264: 1088 rows and two more
      {{1280, 738}, {}, {1280, 720}},
      {{720, 578}, {}, {720, 576}},
      {{320, 258}, {}, {320, 240}},
      {{960, 546}, {}, {960, 540}},
      {{720, 576}, {}, {720, 576}},      // MPEG-2 SD: no extra rows
      {{1920, 1088}, {}, {1920, 1080}},  // MPEG-2 HD
      {{1376, 770}, {}, {1366, 768}},
      {{1008, 578}, {}, {1008, 576}},  // an uncommon width stays as the decoder gives it
      {{1920, 1090}, {3840, 2160}, {1920, 1080}},  // a track larger than the buffer is stale
      {{1920, 1090}, {1280, 720}, {1920, 1080}},   // so is one from before a variant switch
      {{100, 50}, {}, {100, 50}},                  // two rows past 48, but 48 is no common size
  };
  for (const Case& c : cases) {
    const PictureDimensions got = visiblePictureSize(c.buffer, c.track);
    EXPECT_EQ(got, c.expected) << c.buffer.width << "x" << c.buffer.height << " -> " << got.width
                               << "x" << got.height;
  }
}

}  // namespace
}  // namespace velmora
