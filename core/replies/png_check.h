#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace velmora {

struct PNGSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  friend bool operator==(const PNGSize&, const PNGSize&) = default;
};

// Decodes `bytes` as one still PNG image, whose width and height (read from its header before
// any pixel is decoded) must each be 1 to `maximumSide`. Nothing when the bytes are not a PNG,
// hold an animation (an "acTL" chunk), are too large, or do not decode in full. CPU work: call
// it off the executor.
std::optional<PNGSize> decodeStillPNG(std::span<const unsigned char> bytes,
                                      std::uint32_t maximumSide);

}  // namespace velmora
