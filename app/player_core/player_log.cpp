#include "app/player_core/player_log.h"

#include <velmora/build_settings.h>

#include <string>

namespace velmora {

const QLoggingCategory& playerStartupLog() {
  static const std::string name = std::string(build::appID) + ".startup";
  static const QLoggingCategory category(name.c_str());
  return category;
}

const QLoggingCategory& playerLog() {
  static const std::string name = std::string(build::appID) + ".player";
  static const QLoggingCategory category(name.c_str());
  return category;
}

const QLoggingCategory& engineLog() {
  static const std::string name = std::string(build::appID) + ".engine";
  // Quiet unless asked for (QT_LOGGING_RULES): the engine complains a lot about harmless things.
  static const QLoggingCategory category(name.c_str(), QtWarningMsg);
  return category;
}

}  // namespace velmora
