// The application's packages sheet against the demo service, as the demo run starts it: a
// plan is chosen, the service's hosted checkout loads in the real web view, "Öde" pays it and
// the purchase store sees the package active.

#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "app/components/resource_lookup.h"
#include "common/demo_configuration.h"
#include "payment_xvfb/xvfb_waiting.h"
#include "app/payment_web/payment_browser_model.h"
#include "app/settings/app_settings.h"
#include "app/shell/application_objects.h"
#include "app/shell/qml_plugins.h"
#include "app/state/app_store.h"
#include "app/state/stripe_purchase_store.h"
#include "core/repository/velmora_repository.h"
#include "tools/fake-service/demo_data_set.h"
#include "tools/fake-service/fake_service.h"

namespace velmora {
namespace {

using testing::eventually;
using testing::webView;

TEST(DemoCheckoutOnXvfb, ChosenPlanIsPaidOnTheServicePage) {
  fake::FakeService service;
  ASSERT_TRUE(service.start());
  fake::ServiceModel& model = service.installModel();
  const QString account = model.addAccount({"demo-account", "DEMO1234"}).id;
  model.setAccountEmail(account, "demo@example.com", "demo-password");
  model.setBillingPlans(fake::demoBillingPlans());
  model.setBillingHosts(QStringLiteral("127.0.0.1:%1").arg(service.api().port()),
                        QStringLiteral("billing.stripe.com"));
  // No package until the purchase.
  fake::AccountStatus unpaid = model.accountStatus(account);
  unpaid.packageTitle.reset();
  model.setAccountStatus(account, unpaid);

  // The application's objects, as main() builds them with the demo options.
  QTemporaryDir home;
  std::string error;
  std::optional<RepositoryConfiguration> demo = testing::demoConfiguration(service, home, error);
  ASSERT_TRUE(demo) << error;
  RepositoryConfiguration configuration = std::move(*demo);
  PaymentBrowserModel::configure(configuration.endpoints.apiBaseURL,
                                 configuration.endpoints.checkoutTestPort);
  const std::shared_ptr<UserDefaults> defaults = configuration.defaults;
  auto repository = std::make_shared<VelmoraRepository>(std::move(configuration));
  AppStoreEnvironment environment;
  environment.defaults = defaults;
  AppStore store(repository, std::move(environment));
  AppSettings settings(defaults);
  registerApplicationObjects(&store, &settings);
  setApplicationResourceDirectory(QStringLiteral(VELMORA_RESOURCE_DIR));

  QQmlApplicationEngine engine;
  prepareEngine(engine);
  engine.load(QUrl(QStringLiteral("qrc:/Velmora/Shell/MainWindow.qml")));
  ASSERT_FALSE(engine.rootObjects().isEmpty());
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
  ASSERT_NE(window, nullptr);
  window->show();

  store.signInWithPassword(QStringLiteral("demo@example.com"), QStringLiteral("demo-password"));
  ASSERT_TRUE(eventually([&] { return store.hasSession(); }));
  store.setShowPackages(true);
  QObject* sheet = nullptr;
  ASSERT_TRUE(eventually([&] {
    sheet = window->findChild<QObject*>(QStringLiteral("packagesSheet"));
    return sheet != nullptr && sheet->property("visible").toBool();
  }));
  auto* purchases = sheet->property("store").value<StripePurchaseStore*>();
  ASSERT_NE(purchases, nullptr);
  ASSERT_TRUE(eventually([&] { return purchases->planItems()->rowCount() > 0; }));
  purchases->choosePlan(QStringLiteral("aylik-1"), false);

  ASSERT_TRUE(eventually([&] { return !model.checkouts(account).isEmpty(); }));
  const QString page = "/me/billing/stripe/embed/" + model.checkouts(account)[0].embedToken;
  ASSERT_TRUE(eventually([&] { return !service.api().requestsTo(page).isEmpty(); }));
  // The page's own browser: nothing of the application's session goes with it.
  const fake::RecordedRequest opened = service.api().requestsTo(page).constFirst();
  EXPECT_FALSE(opened.hasHeader("Authorization"));
  EXPECT_FALSE(opened.hasHeader("Cookie"));
  auto* content = sheet->property("contentItem").value<QQuickItem*>();
  QQuickItem* view = nullptr;
  ASSERT_TRUE(eventually([&] {
    view = webView(content);
    return view != nullptr && !view->property("loading").toBool() &&
           view->property("loadProgress").toInt() == 100;
  }));
  eventually([] { return false; }, 1000);  // let the page paint
  QDir().mkpath(QStringLiteral(VELMORA_SCREENSHOT_DIR));
  window->grabWindow().save(QStringLiteral(VELMORA_SCREENSHOT_DIR "/packages-sheet-demo-page.png"));
  EXPECT_NE(purchases->statusText(), "active");

  const auto sessionReads = [&] { return service.api().requestsTo("/me").size(); };
  const auto readsBeforePaying = sessionReads();
  ASSERT_TRUE(QMetaObject::invokeMethod(
      view, "runJavaScript", Q_ARG(QString, "document.getElementById('pay').click()")));
  ASSERT_TRUE(eventually([&] { return model.checkouts(account)[0].status == "active"; }));
  EXPECT_TRUE(eventually([&] { return purchases->statusText() == "active"; }, 60000))
      << purchases->statusText().toStdString();
  // The package takes effect: the application reads its session again and holds the package.
  EXPECT_TRUE(eventually([&] { return sessionReads() > readsBeforePaying; }));
  ASSERT_TRUE(eventually([&] {
    return store.account() != nullptr && store.account()->packageTitle == "Aylık Paket";
  })) << (store.account() ? store.account()->packageTitle : "no session");
  window->grabWindow().save(QStringLiteral(VELMORA_SCREENSHOT_DIR "/packages-sheet-demo-paid.png"));
  window->close();
}

}  // namespace
}  // namespace velmora
