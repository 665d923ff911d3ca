/*
 * Loads swscale on demand and hands out one table of its function pointers, or null when that
 * fails.
 */
#include "app/player_video/swscale_library.h"

#include <QLibrary>

#include <type_traits>

namespace velmora {

const SwscaleLibrary* SwscaleLibrary::get() {
  // Runs once even when threads race here; a failure is kept too, with no second try.
  static const SwscaleLibrary* const loaded = []() -> const SwscaleLibrary* {
    // Kept loaded for the process (the library object is never unloaded).
    static QLibrary library(QStringLiteral("swscale"), LIBSWSCALE_VERSION_MAJOR);
    if (!library.load()) return nullptr;
    static SwscaleLibrary functions;
    const auto resolve = [](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
          library.resolve(name));
      return function != nullptr;
    };
    // The first missing name ends the chain and leaves the table part filled, so null is returned
    // instead.
    const bool complete = resolve(functions.getCachedContext, "sws_getCachedContext") &&
                          resolve(functions.getCoefficients, "sws_getCoefficients") &&
                          resolve(functions.setColorspaceDetails, "sws_setColorspaceDetails") &&
                          resolve(functions.scale, "sws_scale") &&
                          resolve(functions.freeContext, "sws_freeContext");
    return complete ? &functions : nullptr;
  }();
  return loaded;
}

}  // namespace velmora
