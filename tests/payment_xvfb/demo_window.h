/*
 * Runs the fake service and the application's QML window together in the test's own process. Call
 * startService first, then openWindow, then signIn: the configuration is made from the running
 * service, and signing in needs the store that openWindow creates. The results stay in public
 * members, which the tests read directly.
 */
#pragma once

// The application's main window against a demo service, built as main() builds it with the demo
// options: the service serves its checkout and portal pages on its own API port.

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <optional>
#include <string>

#include "app/app_objects/app_object_types.h"
#include "app/app_objects/app_settings.h"
#include "app/components/resource_lookup.h"
#include "app/payment_web/payment_browser_model.h"
#include "app/shell/application_objects.h"
#include "app/shell/qml_plugins.h"
#include "app/state/app_store.h"
#include "common/demo_configuration.h"
#include "core/repository/velmora_repository.h"
#include "tools/fake-service/demo_data_set.h"
#include "tools/fake-service/fake_service.h"

namespace velmora::testing {

class DemoWindow {
 public:
  // The service with one account ("demo@example.com" / "demo-password") and the demo's plans.
  bool startService() {
    if (!service.start()) return false;
    fake::ServiceModel& model = service.installModel();
    account = model.addAccount({"demo-account", "DEMO1234"}).id;
    model.setAccountEmail(account, "demo@example.com", "demo-password");
    model.setBillingPlans(fake::demoBillingPlans());
    const QString ownHost = QStringLiteral("127.0.0.1:%1").arg(service.api().port());
    model.setBillingHosts(ownHost, ownHost);
    return true;
  }
  fake::ServiceModel& model() { return service.model(); }

  // The application's objects and its shown main window.
  bool openWindow(std::string& error) {
    std::optional<RepositoryConfiguration> demo = demoConfiguration(service, home, error);
    if (!demo) return false;
    RepositoryConfiguration configuration = std::move(*demo);
    // Copied for the tests here, because the configuration is moved into the repository below.
    endpoints = configuration.endpoints;
    PaymentBrowserModel::configure(configuration.endpoints.apiBaseURL,
                                   configuration.endpoints.checkoutTestPort,
                                   configuration.endpoints.portalTestPort);
    // Taken before the move as well, so that the store and the settings share one set of defaults.
    const std::shared_ptr<UserDefaults> defaults = configuration.defaults;
    auto repository = std::make_shared<VelmoraRepository>(std::move(configuration));
    AppStoreEnvironment environment;
    environment.defaults = defaults;
    store = std::make_unique<AppStore>(repository, std::move(environment));
    settings = std::make_unique<AppSettings>(defaults);
    // Passes raw pointers while ownership stays with this object. It comes before the load so that
    // the QML can find them.
    registerApplicationObjects(store.get(), settings.get());
    setApplicationResourceDirectory(QStringLiteral(VELMORA_RESOURCE_DIR));

    prepareEngine(engine);
    engine.load(QUrl(QStringLiteral("qrc:/Velmora/Shell/MainWindow.qml")));
    // load returns nothing, so a QML error shows only as a missing root object.
    if (engine.rootObjects().isEmpty()) {
      error = "the main window did not load";
      return false;
    }
    window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (window == nullptr) {
      error = "the main window is no window";
      return false;
    }
    window->show();
    return true;
  }

  // Doesn't wait for the session; callers poll hasSession. The credentials must match those set in
  // startService.
  void signIn() {
    store->signInWithPassword(QStringLiteral("demo@example.com"),
                              QStringLiteral("demo-password"));
  }

  fake::FakeService service;
  QString account;
  // Deletes its directory when destroyed, so it is declared before the store and settings and
  // outlives them.
  QTemporaryDir home;
  Endpoints endpoints;
  std::unique_ptr<AppStore> store;
  std::unique_ptr<AppSettings> settings;
  // Last: the window goes before the objects it shows.
  QQmlApplicationEngine engine;
  // Owned by the engine, and null until openWindow has loaded the QML.
  QQuickWindow* window = nullptr;
};

}  // namespace velmora::testing
