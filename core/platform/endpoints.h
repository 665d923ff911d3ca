#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

// Where the client talks to and who it is. The application takes the values compiled in from
// the build settings; tests and the demo run build their own (loopback hosts with ports and
// the certificate of their own CA).
struct Endpoints {
  // Port of the built-in panel in the application.
  static constexpr std::uint16_t defaultBuiltInPanelPort = 8080;

  std::string apiBaseURL;        // "https://<apiHost>", no trailing slash
  std::string webBaseURL;        // "https://<webHost>", no trailing slash
  std::string builtInPanelHost;  // host of the built-in IPTV panel, reached over plain HTTP
  std::uint16_t builtInPanelPort = defaultBuiltInPanelPort;
  std::string appID;
  // PEM certificates (any number, concatenated) trusted in addition to the system store.
  // Empty in the application. Verification itself is never switched off.
  std::string extraCACertificatesPEM;
  // The loopback fake service's port, which its checkout pages carry. Absent in the
  // application: there checkout pages are on the default port only.
  std::optional<std::uint16_t> checkoutTestPort;
  // The loopback fake service's port, on which it serves its own customer-portal sessions at
  // the API host. Absent in the application: there the portal is the provider's host only.
  std::optional<std::uint16_t> portalTestPort;

  // "http://" + builtInPanelHost + ":" + builtInPanelPort. The readers and the HTTP client know
  // the built-in panel only as the process-wide origin, so whoever owns these endpoints installs
  // this text with installBuiltInPanelOrigin() before any reply is read.
  std::string builtInPanelOrigin() const;

  static Endpoints fromBuildSettings();

  friend bool operator==(const Endpoints&, const Endpoints&) = default;
};

}  // namespace velmora
