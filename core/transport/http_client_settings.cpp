/*
 * Fills client settings from endpoints; the exchange bound and per-host limit keep their defaults.
 */
#include "core/transport/http_client_settings.h"

#include "core/replies/service_readers.h"

namespace velmora {

HTTPClientSettings HTTPClientSettings::forEndpoints(const Endpoints& endpoints) {
  HTTPClientSettings settings;
  settings.apiBaseURL = endpoints.apiBaseURL;
  // While this equals builtInPanelOrigin(), isPlayerAPI() decides plain-HTTP requests through
  // isPanelURL().
  settings.panelOrigin = builtInPanelOrigin();
  settings.extraCACertificatesPEM = endpoints.extraCACertificatesPEM;
  return settings;
}

}  // namespace velmora
