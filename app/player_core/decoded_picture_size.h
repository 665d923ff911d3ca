#pragma once

namespace velmora {

struct PictureDimensions {
  unsigned width = 0;
  unsigned height = 0;
  bool operator==(const PictureDimensions&) const = default;
};

// The picture inside a decoder's buffer of `buffer` pixels. libvlc's memory output offers the
// buffer (rows rounded up for the decoder, H.264 adds two more: 1080p comes as 1920 x 1090),
// and any other size makes libvlc rescale every picture, which costs more than decoding it.
// `track` is the stream's own size when the demuxer knows it (films: yes; live TS: not yet)
// and the rounding explains the buffer; otherwise the common picture size the rounding came
// from. Every answer shows correctly (the
// item draws by the media's aspect); a wrong guess only costs libvlc that rescale.
PictureDimensions visiblePictureSize(PictureDimensions buffer, PictureDimensions track);

}  // namespace velmora
