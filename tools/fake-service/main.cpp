// velmora-fake-service: the loopback service API and IPTV panel for the demo run.

#include "tools/fake-service/demo_artwork.h"
#include "tools/fake-service/demo_catalogue.h"
#include "tools/fake-service/demo_data_set.h"
#include "tools/fake-service/demo_streams.h"
#include "tools/fake-service/demo_update.h"
#include "tools/fake-service/drill_switches.h"
#include "tools/fake-service/fake_service.h"
#include "tools/stream-server/stream_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>

namespace {

quint16 portOption(const QCommandLineParser& parser, const QString& name) {
  if (!parser.isSet(name)) return 0;
  bool ok = false;
  const uint port = parser.value(name).toUInt(&ok);
  if (!ok || port > 65535) {
    std::fprintf(stderr, "invalid --%s\n", qPrintable(name));
    std::exit(2);
  }
  return quint16(port);
}

int signalPipe[2] = {-1, -1};

// Only write(2) is safe in a signal handler: the event loop picks the signal's number up.
void onSignal(int number) {
  const char byte = char(number);
  [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("velmora-fake-service");

  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Serves the service API over HTTPS and the IPTV panel over HTTP on 127.0.0.1.");
  parser.addHelpOption();
  parser.addOption({"api-port", "HTTPS port of the service API (default: a free port).", "port"});
  parser.addOption({"panel-port", "HTTP port of the panel (default: a free port).", "port"});
  parser.addOption({"ca-out", "Write the generated CA certificate (PEM) to this file.", "path"});
  parser.addOption({"panel-origin",
                    "Panel origin named in the provider session (default: "
                    "http://127.0.0.1:PANEL-PORT).",
                    "origin"});
  parser.addOption({"full-size-catalogue",
                    "Serve a catalogue of a full provider's size (start-up measurements)."});
  parser.addOption({"drill-switches",
                    "Read the failure drills' switches from standard input (tests only)."});
  parser.process(app);

  try {
    velmora::fake::FakeService service;
    if (!service.start(portOption(parser, "api-port"), portOption(parser, "panel-port"))) {
      std::fprintf(stderr, "cannot listen on the requested ports\n");
      return 1;
    }
    if (parser.isSet("ca-out")) service.authority().writeCaPem(parser.value("ca-out"));

    // The demo data first, for the panel; the model, installed after it, answers every
    // service path itself (newer routes come first), the demo account's included.
    velmora::fake::DemoDataSet data;
    data.panelOrigin = parser.isSet("panel-origin")
                           ? parser.value("panel-origin")
                           : QStringLiteral("http://127.0.0.1:%1").arg(service.panel().port());
    data.install(service);
    const auto catalogue = parser.isSet("full-size-catalogue")
                               ? velmora::fake::installFullSizeDemoCatalogue(service, data)
                               : velmora::fake::installDemoCatalogue(service, data);
    const auto artworkDelay = std::make_shared<std::atomic<int>>(0);
    velmora::fake::installDemoArtwork(service.api(), QStringLiteral(VELMORA_DEMO_ARTWORK_DIR),
                                      artworkDelay);
    velmora::fake::StreamServer streams;
    if (!streams.start() ||
        !velmora::fake::mountDemoStreams(streams, *catalogue, QStringLiteral(VELMORA_MEDIA_DIR))) {
      std::fprintf(stderr, "velmora-fake-service: the demo streams are not available\n");
    }
    std::unique_ptr<velmora::fake::DrillSwitches> drills;
    if (parser.isSet("drill-switches")) {
      drills = std::make_unique<velmora::fake::DrillSwitches>(
          streams, *catalogue, QStringLiteral(VELMORA_MEDIA_DIR), artworkDelay);
      drills->listen(STDIN_FILENO);
    }
    velmora::fake::ServiceModel& model = service.installModel();
    const QString account = model.addAccount({"demo-account", "DEMO1234"}).id;
    model.setAccountEmail(account, "demo@example.com", "demo-password");
    // The account screen's details: the owner's contact data and one viewer profile.
    velmora::fake::AccountContact contact;
    contact.firstName = QStringLiteral("Deniz");
    contact.lastName = QStringLiteral("Yıldız");
    contact.email = QStringLiteral("demo@example.com");
    contact.profiles = {{QStringLiteral("3F2A1B4C-5D6E-4F70-8192-A3B4C5D6E7F8"),
                         QStringLiteral("Çocuklar")}};
    model.setAccountContact(account, contact);
    velmora::fake::ProviderGrant grant;
    grant.sourceVersion = "demo-1";
    grant.origin = data.panelOrigin;
    grant.username = data.username;
    grant.password = data.password;
    model.setProviderGrant(account, grant);
    model.setWelcomeOffer(account, velmora::fake::WelcomeOfferState::pending());
    model.setBillingPlans(velmora::fake::demoBillingPlans());
    // The checkout and portal pages are served here, on the API's own port.
    const QString ownHost = QStringLiteral("127.0.0.1:%1").arg(service.api().port());
    model.setBillingHosts(ownHost, ownHost);
    model.setMembership(
        account,
        {true, R"([{"slug":"aylik-1","renews":true,"nextAmount":19900,"currency":"TRY"}])"});
    // A new address registers into an account like the demo one, welcome offer included.
    velmora::fake::ServiceModel::RegistrationDefaults registration;
    registration.grant = grant;
    registration.welcome = velmora::fake::WelcomeOfferState::pending();
    model.setRegistrationDefaults(registration);
    // The demo's web host is this API server: the update check finds a manifest here.
    velmora::fake::installDemoUpdate(
        service.api(), QStringLiteral("https://127.0.0.1:%1").arg(service.api().port()),
        QStringLiteral(VELMORA_APP_ID));
    // No mail leaves the machine: each code is printed instead ("scripts/run" shows it).
    model.setCodeListener([](const QString& email, const QString& code) {
      std::printf("email-code=%s %s\n", qPrintable(email), qPrintable(code));
      std::fflush(stdout);
    });

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return 1;
    QSocketNotifier notifier(signalPipe[1], QSocketNotifier::Read);
    // SIGUSR1 takes both servers off the network (connections refused, every open one
    // dropped) and SIGUSR2 brings them back on the same ports with the same state, so a
    // failure drill can stop the service under a running client and start it again.
    const quint16 apiPort = service.api().port(), panelPort = service.panel().port();
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
      char number = 0;
      if (::read(signalPipe[1], &number, 1) != 1) return;
      if (number == SIGUSR1) {
        service.stop();
        std::printf("service=offline\n");
      } else if (number == SIGUSR2) {
        if (!service.api().isListening() && !service.start(apiPort, panelPort)) {
          std::fprintf(stderr, "velmora-fake-service: cannot listen again\n");
        }
        std::printf("service=online\n");
      } else {
        QCoreApplication::quit();
      }
      std::fflush(stdout);
    });
    for (const int number : {SIGINT, SIGTERM, SIGUSR1, SIGUSR2}) std::signal(number, onSignal);

    // The ports tell the starter that the service is ready, signals included: printed before
    // the handlers, a signal sent at once would end the process (their default action).
    std::printf("api-port=%u\npanel-port=%u\n", unsigned(service.api().port()),
                unsigned(service.panel().port()));
    std::fflush(stdout);
    return app.exec();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velmora-fake-service: %s\n", e.what());
    return 1;
  }
}
