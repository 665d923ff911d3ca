#pragma once

// The application's configuration as main() makes it from the demo run's options, pointed at
// a fake service of the test. Tests that link app/demo_options.cpp use it.

#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <string>

#include "app/demo_options.h"
#include "core/repository/repository_configuration.h"
#include "tools/fake-service/fake_service.h"

namespace velmora::testing {

// Writes the service's CA into `home`; nothing (and the reason in `error`) when the options
// are refused.
inline std::optional<RepositoryConfiguration> demoConfiguration(fake::FakeService& service,
                                                                const QTemporaryDir& home,
                                                                std::string& error) {
  const QString ca = home.filePath(QStringLiteral("ca.pem"));
  service.authority().writeCaPem(ca);
  const DemoOptions options = DemoOptions::parse(
      {QStringLiteral("velmora"), QStringLiteral("--demo-api-port"),
       QString::number(service.api().port()), QStringLiteral("--demo-panel-port"),
       QString::number(service.panel().port()), QStringLiteral("--demo-ca"), ca},
      &error);
  if (!error.empty()) return std::nullopt;
  RepositoryConfiguration configuration = RepositoryConfiguration::application();
  if (!options.apply(configuration, &error)) return std::nullopt;
  return configuration;
}

}  // namespace velmora::testing
