/*
 * Gives empty answers for version and bundle, and UpdateImageVerifier::verifyUpdate stops at the
 * missing bundle before it starts a tool.
 */
#include "core/update/update_platform.h"

#include "core/model/velmora_error.h"
#include "core/platform/files.h"

namespace velmora {

std::optional<std::string> LinuxUpdatePlatform::systemVersion() const {
  return std::nullopt;
}

std::optional<std::filesystem::path> LinuxUpdatePlatform::applicationBundlePath() const {
  return std::nullopt;
}

std::filesystem::path LinuxUpdatePlatform::cachesDirectory() const {
  // The qualified name reaches the free function; unqualified, the member would call itself
  // without end.
  return velmora::cachesDirectory();
}

void LinuxUpdatePlatform::openImage(const std::filesystem::path&) {
  throw VelmoraError(VelmoraError::updateUnavailable);
}

UpdatePlatform& systemUpdatePlatform() {
  static LinuxUpdatePlatform platform;
  return platform;
}

}  // namespace velmora
