/*
 * Builds the configuration the application runs with, in dependency order: the endpoints come
 * first because the panel origin and the HTTP settings derive from them.
 */
#include "core/repository/repository_configuration.h"

#include "core/async/uptime_clock.h"
#include "core/async/wall_clock.h"
#include "core/platform/libsecret_store.h"
#include "core/replies/service_readers.h"

namespace velmora {

RepositoryConfiguration RepositoryConfiguration::application() {
  RepositoryConfiguration configuration;
  configuration.endpoints = Endpoints::fromBuildSettings();
  // The readers and the client judge panel addresses by the process-wide origin.
  installBuiltInPanelOrigin(configuration.endpoints.builtInPanelOrigin());
  configuration.http = HTTPClientSettings::forEndpoints(configuration.endpoints);
  configuration.defaults =
      std::make_shared<JSONFileUserDefaults>(JSONFileUserDefaults::standardLocation());
  // The vault gets the same defaults object as the configuration, so defaults must be set before
  // this line; otherwise it would receive a null pointer.
  configuration.vault = std::make_shared<KeychainStore>(KeychainStore::Configuration::application(
      configuration.defaults, std::make_shared<LibsecretStore>()));
  configuration.wallClock = std::make_shared<WallClock>();
  configuration.pairingClock = std::make_shared<UptimeClock>();
  return configuration;
}

}  // namespace velmora
