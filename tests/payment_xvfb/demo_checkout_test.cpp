// The application's packages sheet against the demo service, as the demo run starts it: a
// plan is chosen, the service's hosted checkout loads in the real web view, "Öde" pays it and
// the purchase store sees the package active.

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "app/state/stripe_purchase_store.h"
#include "payment_xvfb/demo_window.h"
#include "payment_xvfb/xvfb_waiting.h"

namespace velmora {
namespace {

using testing::eventually;
using testing::webView;

TEST(DemoCheckoutOnXvfb, ChosenPlanIsPaidOnTheServicePage) {
  testing::DemoWindow demo;
  ASSERT_TRUE(demo.startService());
  fake::FakeService& service = demo.service;
  fake::ServiceModel& model = demo.model();
  const QString account = demo.account;
  // No package until the purchase.
  fake::AccountStatus unpaid = model.accountStatus(account);
  unpaid.packageTitle.reset();
  model.setAccountStatus(account, unpaid);

  std::string error;
  ASSERT_TRUE(demo.openWindow(error)) << error;
  AppStore& store = *demo.store;
  QQuickWindow* window = demo.window;
  demo.signIn();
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
