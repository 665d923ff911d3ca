#include "core/analytics/analytics_log.h"

#include <velmora/build_settings.h>

#include <string>

namespace velmora {

const QLoggingCategory& analyticsLog() {
  // QLoggingCategory keeps the pointer to its name.
  static const std::string name = std::string(build::appID) + ".analytics";
  static const QLoggingCategory category(name.c_str());
  return category;
}

}  // namespace velmora
