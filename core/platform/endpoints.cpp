#include "core/platform/endpoints.h"

#include <velmora/build_settings.h>

namespace velmora {

Endpoints Endpoints::fromBuildSettings() {
  Endpoints endpoints;
  endpoints.apiBaseURL = std::string("https://") + build::apiHost;
  endpoints.webBaseURL = std::string("https://") + build::webHost;
  endpoints.builtInPanelHost = build::panelHost;
  endpoints.appID = build::appID;
  return endpoints;
}

}  // namespace velmora
