// The account screen's portal sheet with the real web view: Escape closes it even while the
// portal page has the keyboard, and the block then forgets the address.

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/payment/membership_block_model.h"
#include "app/payment_web/payment_browser_model.h"
#include "app/shell/application_objects.h"
#include "common/fake_repository.h"
#include "payment_xvfb/xvfb_waiting.h"
#include "tools/fake-service/fake_http_server.h"

namespace velmora {
namespace {

using testing::eventually;

// A customer whose portal is the given address.
class PortalRepository : public testing::FakeRepository {
 public:
  // The address is handed back unchanged for every request, so the test decides exactly what the
  // sheet will load.
  explicit PortalRepository(std::string portal) : portal_(std::move(portal)) {}
  // Both answers return without awaiting anything, so no timing of a real service enters the test.
  QCoro::Task<MembershipSummary> membershipSummary(std::stop_token) override {
    co_return MembershipSummary{true, {}};
  }
  QCoro::Task<std::string> membershipPortal(std::stop_token) override { co_return portal_; }

 private:
  std::string portal_;
};

class PortalSheetPageTest : public ::testing::Test {
 protected:
  // Builds the window, gives the block its repository and only then asks for the portal, since the
  // request is answered by that repository. PaymentBrowserModel must be configured before this is
  // called. A failed assertion leaves only this helper, not the test that called it.
  void open(const std::string& portal) {
    prepareEngine(engine_);
    QQmlComponent component(&engine_);
    // The sheet gets the browser as a component and not as a finished object, so the web view is
    // absent until the sheet creates one.
    component.setData(
        "import QtQuick\nimport Velmora.Payment\nimport Velmora.PaymentWeb\n"
        "Window { width: 900; height: 700; visible: true; color: '#101011'\n"
        "  property alias block: block\n"
        "  property alias sheet: sheet\n"
        "  MembershipBlockModel { id: block }\n"
        "  PortalSheet { id: sheet; block: block; browser: Component { PaymentBrowser {} } }\n"
        "}",
        QUrl());
    window_.reset(qobject_cast<QQuickWindow*>(component.create()));
    ASSERT_NE(window_, nullptr) << component.errorString().toStdString();
    block_ = window_->property("block").value<MembershipBlockModel*>();
    sheet_ = window_->property("sheet").value<QObject*>();
    block_->setRepository(std::make_shared<PortalRepository>(portal));
    block_->requestPortal();
    ASSERT_TRUE(eventually([&] { return sheet_->property("opened").toBool(); }));
  }
  QQuickItem* content() { return sheet_->property("contentItem").value<QQuickItem*>(); }

  // Members are destroyed in reverse order, so the window goes before the engine its QML objects
  // live in. Swapping these two lines would break that.
  QQmlEngine engine_;
  std::unique_ptr<QQuickWindow> window_;
  // Both belong to the window's QML tree and are valid only as long as window_ is.
  MembershipBlockModel* block_ = nullptr;
  QObject* sheet_ = nullptr;
};

TEST_F(PortalSheetPageTest, EscapeClosesTheSheetWhileThePageHasTheKeyboard) {
  // The portal page on a loopback server, let through as the demo's own portal is.
  fake::FakeHttpServer server(fake::FakeHttpServer::Scheme::https);
  ASSERT_TRUE(server.start());
  // The port is passed a second time for the portal, which is what lets a loopback address through
  // in place of the real portal host.
  PaymentBrowserModel::configure(server.baseUrl().toString().toStdString(), server.port(),
                                 server.port());
  fake::ScriptedReply page = fake::ScriptedReply::statusOnly(200);
  page.headers.clear();
  page.headers.emplaceBack("Content-Type", "text/html; charset=utf-8");
  page.body = "<!doctype html><html><body><h1>Portal</h1><input id='card' autofocus></body></html>";
  server.setReply("GET", "/p/session/test_escape", page);
  open(server.url("/p/session/test_escape").toString().toStdString());
  QQuickItem* view = nullptr;
  // The sheet may still be creating its browser, so the view is searched for again on each poll
  // until it exists and has finished loading.
  ASSERT_TRUE(eventually([&] {
    view = testing::webView(content());
    return view != nullptr && view->property("loadProgress").toInt() == 100;
  }));
  // Full progress does not say which page was loaded; the request log shows that it was the
  // portal's.
  ASSERT_FALSE(server.requestsTo("/p/session/test_escape").isEmpty());
  window_->requestActivate();
  // The window has to be active before the view takes the focus, so that the key press below goes
  // the way a real one would.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  view->forceActiveFocus();
  ASSERT_TRUE(eventually([&] { return view->hasActiveFocus(); }));
  // Nothing is awaited here: the condition never holds, so events simply run for 300 ms and the
  // page can settle with its focus.
  eventually([] { return false; }, 300);

  // The key is sent to the window while the web view holds the focus, so the sheet closes only if
  // Escape is not swallowed by the page.
  QTest::keyClick(window_.get(), Qt::Key_Escape);
  EXPECT_TRUE(eventually([&] { return !sheet_->property("visible").toBool(); }, 5000));
  EXPECT_FALSE(block_->showing());
  // An address left behind could be shown again by the next opening, so closing must clear it as
  // well as the showing state.
  EXPECT_TRUE(block_->portalURL().isEmpty());
}

}  // namespace
}  // namespace velmora
