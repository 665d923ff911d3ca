#pragma once

#include <QByteArray>
#include <QString>

namespace velmora::fake {

class FakeService;

/// A small catalogue for the demo run: a provider session on the service API that points at
/// the fake panel, and a few live channels, films and series on the panel's player API, with
/// placeholder bytes on the stream paths.
struct DemoDataSet {
  /// Origin the provider session names, "http://HOST:8080" for the built-in panel.
  QString panelOrigin;
  QString username = QStringLiteral("demo");
  QString password = QStringLiteral("demo-password");

  /// Scripts both servers of `service` (adds routes; existing ones stay behind them).
  void install(FakeService& service) const;
};

/// The packages the demo service offers ("items" of the package list), so the demo run can buy
/// one.
QByteArray demoBillingPlans();

}  // namespace velmora::fake
