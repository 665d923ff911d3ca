#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velmora {

// What the self-updater needs of the operating system it runs on.
class UpdatePlatform {
 public:
  virtual ~UpdatePlatform() = default;
  // The running system's version as "major.minor.patch", or nothing where no system version
  // can stand as an update's minimum (then no update is compatible).
  virtual std::optional<std::string> systemVersion() const = 0;
  // The signed bundle of the running application, whose signature names the own team; nothing
  // where the application carries no such signature (then no image can be verified).
  virtual std::optional<std::filesystem::path> applicationBundlePath() const = 0;
  // The folder of the application's caches, under which downloads are kept.
  virtual std::filesystem::path cachesDirectory() const = 0;
  // Hands a verified image to the system for the user to install; throws when it cannot.
  virtual void openImage(const std::filesystem::path& image) = 0;
};

// Linux has no trust anchor for update images (no platform signature, notarization or team
// certificate), so the road fails closed here: there is no system version an update's minimum
// can be held against, no signed bundle to take the team from, and opening an image is refused
// with VelmoraError(updateUnavailable).
class LinuxUpdatePlatform final : public UpdatePlatform {
 public:
  std::optional<std::string> systemVersion() const override;
  std::optional<std::filesystem::path> applicationBundlePath() const override;
  std::filesystem::path cachesDirectory() const override;
  void openImage(const std::filesystem::path& image) override;
};

// The platform of this build.
UpdatePlatform& systemUpdatePlatform();

}  // namespace velmora
