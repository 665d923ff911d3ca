/*
 * Builds and holds the process's one current environment: production() wires the real services,
 * current() creates that wiring on first use, and install() replaces it.
 */
#include "app/update/mac_updater_environment.h"

#include <velmora/build_settings.h>

#include "core/analytics/velmora_analytics.h"
#include "core/platform/endpoints.h"
#include "core/update/update_services.h"

namespace velmora {

namespace {

std::optional<MacUpdaterEnvironment>& installed() {
  static std::optional<MacUpdaterEnvironment> environment;
  return environment;
}

}  // namespace

MacUpdaterEnvironment MacUpdaterEnvironment::production(const Endpoints& endpoints) {
  MacUpdaterEnvironment environment;
  environment.webBaseURL = endpoints.webBaseURL;
  environment.extraCACertificatesPEM = endpoints.extraCACertificatesPEM;
  environment.installedVersion = std::string(build::version);
  environment.installedBuild = build::buildNumber;
  const auto services = std::make_shared<UpdateServices>();
  // Shares ownership of the whole services object while pointing at its platform member, so the
  // platform and the verifier below live as long as either is held.
  environment.platform = std::shared_ptr<UpdatePlatform>(services, &services->platform);
  environment.verifyImage = [services](const std::filesystem::path& image,
                                       const NativeUpdateDescriptor& descriptor) {
    services->verifier.verifyUpdate(image, descriptor);
  };
  // Looked up at each call, not when the environment is built.
  environment.analytics = []() -> AnalyticsPolicy& { return VelmoraAnalytics::shared().policy(); };
  return environment;
}

const MacUpdaterEnvironment& MacUpdaterEnvironment::current() {
  std::optional<MacUpdaterEnvironment>& environment = installed();
  if (!environment) environment = production(Endpoints::fromBuildSettings());
  return *environment;
}

void MacUpdaterEnvironment::install(MacUpdaterEnvironment environment) {
  // Overwrites the object that current() refers to; updaters already made keep their own copy.
  installed() = std::move(environment);
}

}  // namespace velmora
