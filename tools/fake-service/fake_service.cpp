/*
 * Runs two loopback servers as one unit, HTTPS for the API and plain HTTP for the panel, and
 * installs each model on its server.
 */
#include "tools/fake-service/fake_service.h"

namespace velmora::fake {

FakeService::FakeService(std::shared_ptr<const TestCertificateAuthority> authority)
    : authority_(std::move(authority)),
      api_(FakeHttpServer::Scheme::https, authority_),
      panel_(FakeHttpServer::Scheme::http, authority_) {}

bool FakeService::start(quint16 apiPort, quint16 panelPort) {
  if (api_.start(apiPort) && panel_.start(panelPort)) return true;
  // The API server may already be running when the panel fails, so both are stopped.
  stop();
  return false;
}

ServiceModel& FakeService::installModel() {
  model_.install(api_);
  return model_;
}

PanelModel& FakeService::installPanelModel() {
  panelModel_.install(panel_);
  return panelModel_;
}

void FakeService::stop() {
  api_.stop();
  panel_.stop();
}

}  // namespace velmora::fake
