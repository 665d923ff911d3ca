#pragma once

extern "C" {
#include <libswscale/swscale.h>
}

namespace velmora {

// The swscale functions the picture scaler calls, from the library loaded on first use rather
// than with the process: swscale and libavutil bring a dozen more libraries (VA-API, VDPAU,
// OpenCL...) that the start of the application does not need.
struct SwscaleLibrary {
  decltype(&sws_getCachedContext) getCachedContext = nullptr;
  decltype(&sws_getCoefficients) getCoefficients = nullptr;
  decltype(&sws_setColorspaceDetails) setColorspaceDetails = nullptr;
  decltype(&sws_scale) scale = nullptr;
  decltype(&sws_freeContext) freeContext = nullptr;

  // The library of the version this build was compiled against, loaded once per process; null
  // when it or one of the functions is missing.
  static const SwscaleLibrary* get();
};

}  // namespace velmora
