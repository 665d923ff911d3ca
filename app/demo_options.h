#pragma once

#include <optional>
#include <string>

#include <QStringList>

#include "core/repository/repository_configuration.h"

namespace velmora {

// The few command-line options of the demo run and of the start-up checks. Without them the
// application talks to the compiled endpoints; with them, to the loopback fake service.
struct DemoOptions {
  // Loopback ports of the fake service's API (HTTPS) and panel (HTTP), and the PEM file of the
  // CA that signed the API's certificate.
  std::optional<quint16> apiPort;
  std::optional<quint16> panelPort;
  std::string caFile;
  // Print "first-frame-ms=N rss-kb=N" once the window has drawn its first frame, then quit.
  bool quitAfterFirstFrame = false;
  // Print "filled-frame-ms=N rss-kb=N" at the first frame that shows the current route's
  // content (a restored session's discovery screen), then quit.
  bool quitAfterFilledFrame = false;

  // Reads the options; an error text for a bad value or an unknown option.
  static DemoOptions parse(const QStringList& arguments, std::string* error);

  // The application's configuration, pointed at the fake service when its ports are given.
  // False with an error text when the CA file cannot be read.
  bool apply(RepositoryConfiguration& configuration, std::string* error) const;

  // The endpoints the updater checks: with the fake service, its API server also stands in for
  // the web host of the update manifest (the rest of the web links keep the real site).
  Endpoints updateEndpoints(const Endpoints& endpoints) const;
};

}  // namespace velmora
