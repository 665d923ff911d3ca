#pragma once

#include <chrono>
#include <string>

#include "core/platform/endpoints.h"

namespace velmora {

// What an HTTPClient is configured with. The application uses forEndpoints() of the compiled
// endpoints; tests point it at their loopback servers and shorten the bound.
struct HTTPClientSettings {
  // "https://host[:port]": requests to exactly this host and (effective) port are the service's
  // own API requests and carry its headers.
  std::string apiBaseURL;
  // The one origin reached over plain HTTP, and only for its player API.
  std::string panelOrigin;
  // PEM certificates trusted in addition to the system store (verification stays on).
  std::string extraCACertificatesPEM;
  // Upper bound of a whole exchange, from the call until the last byte, including the time
  // spent waiting for a connection slot.
  std::chrono::milliseconds exchangeBound{15'000};
  // Exchanges running at once per scheme, host and port; further ones wait for a slot.
  int connectionsPerHost = 3;

  // The API base URL and extra certificates of `endpoints`; the panel origin is the installed
  // built-in panel's (builtInPanelOrigin()), the one the provider-session reader accepts, so the
  // caller installs endpoints.builtInPanelOrigin() first (installBuiltInPanelOrigin()).
  static HTTPClientSettings forEndpoints(const Endpoints& endpoints);
};

}  // namespace velmora
