/*
 * Reads the demo and start-up check options from the command line and points a configuration at
 * loopback ports. parse() comes first and reports through its error text; apply() then rewrites
 * the endpoints and builds what depends on them, the process-wide panel origin and the HTTP
 * settings. Without an API port, apply() and updateEndpoints() leave the endpoints as they were
 * given.
 */
#include "app/demo_options.h"

#include <QCommandLineParser>
#include <QFile>

#include "core/replies/service_readers.h"
#include "core/transport/http_client_settings.h"

namespace velmora {
namespace {

std::optional<quint16> port(const QCommandLineParser& parser, const QString& name,
                            std::string* error) {
  if (!parser.isSet(name)) return std::nullopt;
  bool ok = false;
  const uint value = parser.value(name).toUInt(&ok);
  // A value that is no number fails in toUInt; the range is tested before the cast, where 65536
  // would wrap to 0.
  if (!ok || value == 0 || value > 65535) {
    *error = "invalid --" + name.toStdString();
    return std::nullopt;
  }
  return quint16(value);
}

}  // namespace

// `error` must be non-null and empty on entry, as the check of the port pair runs only while it is
// empty.
DemoOptions DemoOptions::parse(const QStringList& arguments, std::string* error) {
  QCommandLineParser parser;
  parser.addOption({"demo-api-port", "HTTPS port of the loopback service API.", "port"});
  parser.addOption({"demo-panel-port", "HTTP port of the loopback panel.", "port"});
  parser.addOption({"demo-ca", "PEM file of the loopback service's CA.", "path"});
  parser.addOption({"quit-after-first-frame", "Report the first frame's time and quit."});
  parser.addOption({"quit-after-filled-frame",
                    "Report the time of the first frame with the route's content and quit."});
  DemoOptions options;
  if (!parser.parse(arguments)) {
    *error = parser.errorText().toStdString();
    return options;
  }
  options.apiPort = port(parser, "demo-api-port", error);
  options.panelPort = port(parser, "demo-panel-port", error);
  options.caFile = parser.value("demo-ca").toStdString();
  options.quitAfterFirstFrame = parser.isSet("quit-after-first-frame");
  options.quitAfterFilledFrame = parser.isSet("quit-after-filled-frame");
  // apply() reads panelPort once apiPort is set, so one without the other is refused. An earlier
  // error skips this: a bad port is left unset too, and its own message would be overwritten here.
  if (error->empty() && options.apiPort.has_value() != options.panelPort.has_value()) {
    *error = "--demo-api-port and --demo-panel-port go together";
  }
  return options;
}

bool DemoOptions::apply(RepositoryConfiguration& configuration, std::string* error) const {
  if (!apiPort) return true;
  Endpoints& endpoints = configuration.endpoints;
  endpoints.apiBaseURL = "https://127.0.0.1:" + std::to_string(*apiPort);
  endpoints.builtInPanelHost = "127.0.0.1";
  endpoints.builtInPanelPort = *panelPort;
  // The fake's checkout pages are on its own API port.
  endpoints.checkoutTestPort = *apiPort;
  // So are its customer-portal sessions.
  endpoints.portalTestPort = *apiPort;
  if (!caFile.empty()) {
    QFile file(QString::fromStdString(caFile));
    if (!file.open(QIODevice::ReadOnly)) {
      *error = "cannot read " + caFile;
      // The endpoints are already changed here but the HTTP settings are not rebuilt, so the
      // configuration is not for use after false.
      return false;
    }
    endpoints.extraCACertificatesPEM = file.readAll().toStdString();
  }
  // The readers and the client judge panel addresses by the process-wide origin.
  installBuiltInPanelOrigin(endpoints.builtInPanelOrigin());
  // Built last, from endpoints that hold the ports and the extra CA.
  configuration.http = HTTPClientSettings::forEndpoints(endpoints);
  return true;
}

Endpoints DemoOptions::updateEndpoints(const Endpoints& endpoints) const {
  Endpoints update = endpoints;
  if (apiPort) update.webBaseURL = "https://127.0.0.1:" + std::to_string(*apiPort);
  return update;
}

}  // namespace velmora
