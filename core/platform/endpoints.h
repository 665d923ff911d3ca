#pragma once

#include <string>

namespace velmora {

// Where the client talks to and who it is. The application takes the values compiled in from
// the build settings; tests and the demo run build their own (loopback hosts with ports and
// the certificate of their own CA).
struct Endpoints {
  std::string apiBaseURL;        // "https://<apiHost>", no trailing slash
  std::string webBaseURL;        // "https://<webHost>", no trailing slash
  std::string builtInPanelHost;  // host (and port) of the built-in IPTV panel, plain HTTP
  std::string appID;
  // PEM certificates (any number, concatenated) trusted in addition to the system store.
  // Empty in the application. Verification itself is never switched off.
  std::string extraCACertificatesPEM;

  static Endpoints fromBuildSettings();

  friend bool operator==(const Endpoints&, const Endpoints&) = default;
};

}  // namespace velmora
