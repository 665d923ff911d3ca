// The packages sheet with its payment page in the real web view: the sheet's retry reaches the
// purchase store and the fresh page replaces the failed one, and Escape closes the sheet even
// while the page has the keyboard.

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "app/payment_web/payment_browser_model.h"
#include "common/packages_sheet_harness.h"
#include "core/async/manual_clock.h"
#include "payment_xvfb/xvfb_waiting.h"
#include "tools/fake-service/fake_http_server.h"

namespace velmora {
namespace {

using fake::FakeHttpServer;
using fake::ScriptedReply;
using testing::eventually;
using testing::findItem;

// A page is named by one letter repeated 43 times, so embedPath('F') ends in 43 Fs. The server's
// routes and the requested() check build their paths here and therefore agree.
QByteArray embedPath(char token) { return "/me/billing/stripe/embed/" + QByteArray(43, token); }

ScriptedReply page(const QByteArray& heading) {
  ScriptedReply reply = ScriptedReply::statusOnly(200);
  // The list is emptied so that the HTML type added next is the only Content-Type sent.
  reply.headers.clear();
  reply.headers.emplaceBack("Content-Type", "text/html; charset=utf-8");
  reply.body = "<!doctype html><html><body style='background:#fff;font-family:sans-serif'><h1>" +
               heading + "</h1><input id='card' autofocus></body></html>";
  return reply;
}

class PackagesSheetPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.start());
    PaymentBrowserModel::configure(server_.baseUrl().toString().toStdString(), server_.port());
    // Each start (the first and every reopening) names the next page.
    harness_.repository->onStartStripeCheckout = [this] {
      // pages_ is read at the moment of each start, so a test can fill it after SetUp. With "NF"
      // the first start names page N and the second page F; a third would make at() throw
      // std::out_of_range.
      const char token = pages_.at(starts_++);
      return StripeCheckout{checkout_, server_.url(embedPath(token)).toString().toStdString()};
    };
    std::string error;
    ASSERT_TRUE(harness_.build(std::make_shared<ManualClock>(), error)) << error;
    // These raw pointers borrow from harness_, which keeps the objects alive for the whole test.
    sheet_ = harness_.sheet;
    store_ = harness_.store.get();
    window_ = harness_.window.get();
  }

  QQuickItem* content() { return sheet_->property("contentItem").value<QQuickItem*>(); }
  QQuickItem* webView() { return testing::webView(content()); }
  // A hidden item counts as absent, which is what lets a test wait for an item's disappearance by
  // expecting nullptr.
  QQuickItem* named(const QString& name) {
    return findItem(content(), [&](QQuickItem* item) {
      return item->objectName() == name && item->isVisible();
    });
  }
  // The plan can be chosen only after the plans have arrived, and the page address exists only
  // once the checkout has started, so each step is awaited before the next.
  void openOnPage() {
    sheet_->setProperty("shown", true);
    ASSERT_TRUE(eventually([&] { return !store_->plans().empty(); }));
    store_->choosePlan(QStringLiteral("aylik-1"), false);
    ASSERT_TRUE(eventually([&] { return store_->presentationURL().has_value(); }));
  }
  bool requested(char token) { return !server_.requestsTo(embedPath(token)).isEmpty(); }

  FakeHttpServer server_{FakeHttpServer::Scheme::https};
  testing::PackagesSheetHarness harness_;
  UUID checkout_ = UUID::random();
  std::string pages_;
  std::size_t starts_ = 0;
  QObject* sheet_ = nullptr;
  StripePurchaseStore* store_ = nullptr;
  QQuickWindow* window_ = nullptr;
};

TEST_F(PackagesSheetPageTest, RetryOfAFailedPageLoadsTheStoresFreshPage) {
  pages_ = "NF";  // N is not served (404); F is the fresh page
  server_.setReply("GET", embedPath('F'), page("Ödeme"));
  openOnPage();
  ASSERT_TRUE(eventually([&] { return named("Tekrar yükle") != nullptr; }));
  // The button's clicked signal is emitted directly, so the test does not depend on where the
  // button is laid out.
  QMetaObject::invokeMethod(named("Tekrar yükle"), "clicked");
  ASSERT_TRUE(eventually([&] { return requested('F'); }));
  EXPECT_TRUE(eventually([&] { return named("paymentToolbar") == nullptr; }))
      << "the fresh page shows no failure";
  // One start for opening and one for the retry; a higher count would mean that a checkout was
  // started without being asked for.
  EXPECT_EQ(starts_, 2u);
  QDir().mkpath(QStringLiteral(VELMORA_SCREENSHOT_DIR));
  eventually([] { return false; }, 800);  // let the page paint
  window_->grabWindow().save(QStringLiteral(VELMORA_SCREENSHOT_DIR "/packages-sheet-page.png"));
}

TEST_F(PackagesSheetPageTest, EscapeClosesTheSheetWhileThePageHasTheKeyboard) {
  pages_ = "K";
  server_.setReply("GET", embedPath('K'), page("Kart bilgileri"));
  openOnPage();
  QQuickItem* view = nullptr;
  ASSERT_TRUE(eventually([&] {
    // The view is looked up anew on each poll because it may not exist yet when the wait begins.
    view = webView();
    return view != nullptr && view->property("loadProgress").toInt() == 100;
  }));
  window_->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
  view->forceActiveFocus();
  ASSERT_TRUE(eventually([&] { return view->hasActiveFocus(); }));
  // A condition that never holds turns the wait into a 300 ms pause during which events are still
  // delivered.
  eventually([] { return false; }, 300);

  QTest::keyClick(window_, Qt::Key_Escape);
  EXPECT_TRUE(eventually([&] { return !sheet_->property("visible").toBool(); }, 5000));
  // Hiding the sheet is not enough: the store must also have dropped the presentation and its
  // checkout.
  EXPECT_FALSE(store_->presented());
  EXPECT_FALSE(store_->checkoutID().has_value());
}

}  // namespace
}  // namespace velmora
