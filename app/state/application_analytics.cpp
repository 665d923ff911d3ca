/*
 * Finds the analytics configuration on disk and assembles the environment from which the analytics
 * facade is created. The lookup result is passed on as it is, so a missing file does not stop the
 * facade from being built.
 */
#include "app/state/application_analytics.h"

#include <velmora/build_settings.h>

#include <string>
#include <system_error>
#include <utility>

#include "core/analytics/local_analytics_backend.h"
#include "core/analytics/velmora_analytics.h"
#include "core/async/uptime_clock.h"
#include "core/platform/user_defaults.h"

namespace velmora {

std::optional<std::filesystem::path> analyticsConfigurationFile(
    const std::filesystem::path& resourceDirectory) {
  // Joined to an empty folder, the candidates would become relative paths and be looked up in the
  // working directory.
  if (resourceDirectory.empty()) return std::nullopt;
  const std::string file = std::string(kAnalyticsConfigurationName) + ".plist";
  for (const std::filesystem::path& candidate :
       {resourceDirectory / "VelmoraMac_VelmoraMac.bundle" / file, resourceDirectory / file}) {
    // With the error code, a path that cannot be examined yields false instead of throwing, and
    // the next candidate is tried.
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) return candidate;
  }
  return std::nullopt;
}

std::shared_ptr<VelmoraAnalytics> makeApplicationAnalytics(
    std::shared_ptr<UserDefaults> defaults, const std::filesystem::path& resourceDirectory) {
  VelmoraAnalyticsEnvironment environment;
  environment.configurationFile = analyticsConfigurationFile(resourceDirectory);
  environment.bundleID = build::appID;
  environment.shortVersion = std::string(build::version);
  environment.defaults = std::move(defaults);
  environment.sdk =
      std::make_shared<LocalAnalyticsBackend>(LocalAnalyticsBackend::standardDirectory());
  environment.uptime = std::make_shared<UptimeClock>();
  return VelmoraAnalytics::create(std::move(environment));
}

}  // namespace velmora
