#pragma once

#include "tools/fake-service/fake_http_server.h"
#include "tools/fake-service/panel_model.h"
#include "tools/fake-service/service_model.h"
#include "tools/fake-service/test_certificate_authority.h"

#include <QSslConfiguration>

#include <memory>

namespace velmora::fake {

/// The two loopback servers the client talks to: the service API over HTTPS and the IPTV
/// panel (player API and stream paths) over plain HTTP, sharing one test authority, and the
/// model of the service that the API server can answer from.
class FakeService {
 public:
  explicit FakeService(std::shared_ptr<const TestCertificateAuthority> authority =
                           TestCertificateAuthority::shared());

  /// Starts both servers (0: a free port). False when either cannot listen.
  bool start(quint16 apiPort = 0, quint16 panelPort = 0);
  void stop();

  FakeHttpServer& api() { return api_; }
  FakeHttpServer& panel() { return panel_; }
  const FakeHttpServer& api() const { return api_; }
  const FakeHttpServer& panel() const { return panel_; }

  /// The stateful model of the service. Not answering until installed: tests of the bare
  /// servers script every reply themselves.
  ServiceModel& model() { return model_; }
  /// Installs the model on the API server (see ServiceModel::install) and returns it.
  ServiceModel& installModel();
  /// The model of the panel's player API and stream paths, on a generated catalogue; installed
  /// on the panel server by installPanelModel().
  PanelModel& panelModel() { return panelModel_; }
  PanelModel& installPanelModel();

  const TestCertificateAuthority& authority() const { return *authority_; }
  /// The default TLS configuration with the test authority added to its CA certificates.
  QSslConfiguration sslConfiguration() const { return authority_->trustingConfiguration(); }

 private:
  std::shared_ptr<const TestCertificateAuthority> authority_;
  ServiceModel model_;
  PanelModel panelModel_;
  FakeHttpServer api_;
  FakeHttpServer panel_;
};

}  // namespace velmora::fake
