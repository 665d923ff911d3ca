#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/update/native_update_descriptor.h"

namespace velmora {

class AnalyticsPolicy;
struct Endpoints;
class UpdatePlatform;

// What one updater is made from. The application's comes from production(); tests point the
// origin at a loopback host and bring their own platform, verifier and analytics policy.
struct MacUpdaterEnvironment {
  // "https://host[:port]": the manifest's origin, and the one its image must lie on.
  std::string webBaseURL;
  // PEM certificates trusted besides the system store (tests' own CA); empty in the app.
  std::string extraCACertificatesPEM;
  // The installed version; nothing when the build carries none (checked as "1.0.0").
  std::optional<std::string> installedVersion;
  std::int64_t installedBuild = 1;
  std::shared_ptr<UpdatePlatform> platform;
  // Proves the image and the application inside it; throws when any check fails. Blocking:
  // runs on a worker thread and is never cancelled.
  std::function<void(const std::filesystem::path& image, const NativeUpdateDescriptor&)>
      verifyImage;
  // The analytics gate the update events pass (UI thread).
  std::function<AnalyticsPolicy&()> analytics;

  // This build's wiring: the given origin, the compiled version and build, this platform, the
  // system tools' verification and the process-wide analytics facade. On Linux a check ends
  // with no compatible update and nothing downloaded is ever opened or run.
  static MacUpdaterEnvironment production(const Endpoints& endpoints);

  // The environment every new updater takes: production() of the compiled endpoints until the
  // application or a test installs another. UI thread only.
  static const MacUpdaterEnvironment& current();
  static void install(MacUpdaterEnvironment environment);
};

}  // namespace velmora
