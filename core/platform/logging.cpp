#include "core/platform/logging.h"

#include <velmora/build_settings.h>

#include <string>

namespace velmora {

// QLoggingCategory keeps the pointer to its name: each name is a static of its own.
#define VELMORA_CATEGORY(function, suffix)                                       \
  const QLoggingCategory& function() {                                           \
    static const std::string name = std::string(build::appID) + "." + (suffix);  \
    static const QLoggingCategory category(name.c_str());                        \
    return category;                                                             \
  }

VELMORA_CATEGORY(repositoryLog, "repository")
VELMORA_CATEGORY(vaultLog, "vault")

#undef VELMORA_CATEGORY

}  // namespace velmora
