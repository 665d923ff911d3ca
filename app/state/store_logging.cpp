#include "app/state/store_logging.h"

#include <string>

#include "core/platform/endpoints.h"

namespace velmora {

const QLoggingCategory& startupLog() {
  // The category keeps the pointer to its name: the text must live as long as the process.
  static const std::string name = Endpoints::fromBuildSettings().appID + ".startup";
  static const QLoggingCategory category(name.c_str(), QtInfoMsg);
  return category;
}

const QLoggingCategory& accessLog() {
  static const std::string name = Endpoints::fromBuildSettings().appID + ".access";
  static const QLoggingCategory category(name.c_str(), QtWarningMsg);
  return category;
}

}  // namespace velmora
