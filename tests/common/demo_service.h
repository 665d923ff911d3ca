#pragma once

// The demo run's service in-process, as the demo run starts it: the fake service with the demo
// data set and panel catalogue, the demo streams on a stream server, and the demo account
// "demo@example.com" / "demo-password" with its grant to the panel. Tests that include it link
// the fake service and the stream server.

#include <QString>

#include <memory>
#include <string>

#include "tools/fake-service/demo_catalogue.h"
#include "tools/fake-service/demo_data_set.h"
#include "tools/fake-service/demo_streams.h"
#include "tools/fake-service/fake_service.h"
#include "tools/stream-server/stream_server.h"

namespace velmora::testing {

struct DemoService {
  fake::FakeService service;
  fake::DemoDataSet data;
  std::unique_ptr<fake::PanelModel> panel;
  fake::StreamServer streams;

  // Starts it all with the build's media in `mediaDirectory`; false with the reason in `error`.
  bool start(const QString& mediaDirectory, std::string& error) {
    if (!service.start()) return (error = "the demo service did not start"), false;
    data.panelOrigin = QStringLiteral("http://127.0.0.1:%1").arg(service.panel().port());
    data.install(service);
    panel = fake::installDemoCatalogue(service, data);
    if (!streams.start()) return (error = "the stream server did not start"), false;
    if (!fake::mountDemoStreams(streams, *panel, mediaDirectory)) {
      return (error = "the demo media are missing"), false;
    }
    fake::ServiceModel& model = service.installModel();
    const QString account = model.addAccount({"demo-account", "DEMO1234"}).id;
    model.setAccountEmail(account, "demo@example.com", "demo-password");
    fake::ProviderGrant grant;
    grant.sourceVersion = "demo-1";
    grant.origin = data.panelOrigin;
    grant.username = data.username;
    grant.password = data.password;
    model.setProviderGrant(account, grant);
    return true;
  }
};

}  // namespace velmora::testing
