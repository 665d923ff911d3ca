// The account screen's customer portal against the demo service, as the demo run starts it:
// the service hands out a session on its own host, the portal sheet loads that page in the real
// web view, and the page's way back closes the sheet.

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <algorithm>

#include "payment_xvfb/demo_window.h"
#include "payment_xvfb/xvfb_waiting.h"

namespace velmora {
namespace {

using testing::eventually;
using testing::findItem;

TEST(DemoPortalOnXvfb, PortalPageLoadsAndItsReturnClosesTheSheet) {
  testing::DemoWindow demo;
  ASSERT_TRUE(demo.startService());
  demo.model().setMembership(
      demo.account,
      {true, R"([{"slug":"aylik-1","renews":true,"nextAmount":19900,"currency":"TRY"}])"});
  std::string error;
  ASSERT_TRUE(demo.openWindow(error)) << error;
  // Only the demo's options open the portal rule to the fake's host and port.
  EXPECT_EQ(demo.endpoints.portalTestPort, demo.service.api().port());
  EXPECT_FALSE(RepositoryConfiguration::application().endpoints.portalTestPort.has_value());
  demo.signIn();
  ASSERT_TRUE(eventually([&] { return demo.store->hasSession(); }));
  demo.store->selectRoute(QStringLiteral("account"));

  const auto visibleItem = [&](const QString& name) {
    return findItem(demo.window->contentItem(), [&](QQuickItem* item) {
      return item->objectName() == name && item->isVisible();
    });
  };
  QQuickItem* manage = nullptr;
  ASSERT_TRUE(eventually([&] {
    manage = visibleItem(QStringLiteral("Faturalar, kart ve abonelik yönetimi"));
    return manage != nullptr;
  }));
  const fake::FakeHttpServer& api = demo.service.api();
  const auto summaryReads = [&] {
    const auto requests = api.requestsTo("/me/billing/stripe/management");
    return std::count_if(requests.begin(), requests.end(),
                         [](const auto& request) { return request.method == "GET"; });
  };
  QMetaObject::invokeMethod(manage, "clicked");

  ASSERT_TRUE(eventually([&] { return !demo.model().portalSessions(demo.account).isEmpty(); }));
  const QString session = demo.model().portalSessions(demo.account).constFirst();
  const QString path = QUrl(session).path();
  ASSERT_TRUE(eventually([&] { return !api.requestsTo(path).isEmpty(); })) << session.toStdString();
  // The portal's own browser: nothing of the application's session goes with it.
  EXPECT_FALSE(api.requestsTo(path).constFirst().hasHeader("Authorization"));
  EXPECT_FALSE(api.requestsTo(path).constFirst().hasHeader("Cookie"));

  QQuickItem* block = visibleItem(QStringLiteral("membershipBlock"));
  ASSERT_NE(block, nullptr);
  QObject* sheet = block->findChild<QObject*>(QStringLiteral("portalSheet"));
  ASSERT_NE(sheet, nullptr);
  auto* content = sheet->property("contentItem").value<QQuickItem*>();
  QQuickItem* view = nullptr;
  ASSERT_TRUE(eventually([&] {
    view = testing::webView(content);
    return view != nullptr && !view->property("loading").toBool() &&
           view->property("loadProgress").toInt() == 100;
  }));
  EXPECT_EQ(view->property("title").toString(), QStringLiteral("Abonelik yönetimi"));
  EXPECT_EQ(findItem(content, [](QQuickItem* item) {
              return item->objectName() == "paymentNotice" && item->isVisible();
            }),
            nullptr)
      << "the page shows no failure";
  eventually([] { return false; }, 1000);  // let the page paint
  QDir().mkpath(QStringLiteral(VELMORA_SCREENSHOT_DIR));
  demo.window->grabWindow().save(QStringLiteral(VELMORA_SCREENSHOT_DIR "/portal-sheet-demo-page.png"));

  const auto readsBefore = summaryReads();
  ASSERT_TRUE(QMetaObject::invokeMethod(
      view, "runJavaScript", Q_ARG(QString, "document.getElementById('return').click()")));
  EXPECT_TRUE(eventually([&] { return !sheet->property("visible").toBool(); }));
  EXPECT_TRUE(eventually([&] { return summaryReads() > readsBefore; })) << "the block reloads";
  // The way back ends the sheet; the browser never opens the return page itself.
  EXPECT_TRUE(api.requestsTo("/me/billing/stripe/management/return").isEmpty());
  demo.window->close();
}

}  // namespace
}  // namespace velmora
