/*
 * Fills the endpoints from the compiled-in settings and joins the panel's host and port into one
 * origin text.
 */
#include "core/platform/endpoints.h"

#include <velmora/build_settings.h>

namespace velmora {

std::string Endpoints::builtInPanelOrigin() const {
  return "http://" + builtInPanelHost + ":" + std::to_string(builtInPanelPort);
}

Endpoints Endpoints::fromBuildSettings() {
  Endpoints endpoints;
  endpoints.apiBaseURL = std::string("https://") + build::apiHost;
  endpoints.webBaseURL = std::string("https://") + build::webHost;
  endpoints.builtInPanelHost = build::panelHost;
  endpoints.builtInPanelPort = defaultBuiltInPanelPort;
  endpoints.appID = build::appID;
  // The extra certificates and both test ports are left at their defaults, empty and absent.
  return endpoints;
}

}  // namespace velmora
