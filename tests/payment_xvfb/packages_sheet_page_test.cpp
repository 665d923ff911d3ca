// The packages sheet with its payment page in the real web view: the sheet's retry reaches the
// purchase store and the fresh page replaces the failed one, and Escape closes the sheet even
// while the page has the keyboard.

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/payment_web/payment_browser_model.h"
#include "app/shell/application_objects.h"
#include "app/state/stripe_purchase_store.h"
#include "common/fake_repository.h"
#include "core/async/manual_clock.h"
#include "tools/fake-service/fake_http_server.h"

namespace velmora {
namespace {

using fake::FakeHttpServer;
using fake::ScriptedReply;

bool eventually(const std::function<bool()>& condition, int ms = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    if (condition()) return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return condition();
}

QQuickItem* findItem(QQuickItem* root, const std::function<bool(QQuickItem*)>& match) {
  if (root == nullptr) return nullptr;
  if (match(root)) return root;
  for (QQuickItem* child : root->childItems()) {
    if (QQuickItem* found = findItem(child, match)) return found;
  }
  return nullptr;
}

QByteArray embedPath(char token) { return "/me/billing/stripe/embed/" + QByteArray(43, token); }

ScriptedReply page(const QByteArray& heading) {
  ScriptedReply reply = ScriptedReply::statusOnly(200);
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
    repository_->onStripePlans = [] {
      StripePlanCatalog catalog;
      catalog.items = {StripePlan{"aylik-1", "Aylık", 1, 1, 30, 14900, 9950, "TRY"}};
      return catalog;
    };
    repository_->onStripeCheckoutStatus = [] { return StripePaymentStatus::awaitingPayment; };
    repository_->onAbandonStripeCheckout = [] { return StripePaymentStatus::expired; };
    // Each start (the first and every reopening) names the next page.
    repository_->onStartStripeCheckout = [this] {
      const char token = pages_.at(starts_++);
      return StripeCheckout{checkout_, server_.url(embedPath(token)).toString().toStdString()};
    };
    store_ = std::make_unique<StripePurchaseStore>(
        repository_, [] { return nothing(); }, [] { return nothing(); },
        std::make_shared<ManualClock>());

    prepareEngine(engine_);
    QQmlComponent component(&engine_);
    component.setData(
        "import QtQuick\nimport Velmora.Payment\nimport Velmora.PaymentWeb\n"
        "Window { width: 900; height: 700; visible: true; color: '#101011'\n"
        "  property alias sheet: sheet\n"
        "  PackagesSheet { id: sheet; browser: Component { PaymentBrowser {} }\n"
        "    onDismissed: shown = false } }",
        QUrl());
    window_.reset(qobject_cast<QQuickWindow*>(component.create()));
    ASSERT_NE(window_, nullptr) << component.errorString().toStdString();
    sheet_ = window_->property("sheet").value<QObject*>();
    sheet_->setProperty("store", QVariant::fromValue(store_.get()));
  }

  static QCoro::Task<void> nothing() { co_return; }

  QQuickItem* content() { return sheet_->property("contentItem").value<QQuickItem*>(); }
  QQuickItem* webView() {
    return findItem(content(), [](QQuickItem* item) {
      return item->metaObject()->indexOfMethod("runJavaScript(QString)") >= 0;
    });
  }
  QQuickItem* named(const QString& name) {
    return findItem(content(), [&](QQuickItem* item) {
      return item->objectName() == name && item->isVisible();
    });
  }
  void openOnPage() {
    sheet_->setProperty("shown", true);
    ASSERT_TRUE(eventually([&] { return !store_->plans().empty(); }));
    store_->choosePlan(QStringLiteral("aylik-1"), false);
    ASSERT_TRUE(eventually([&] { return store_->presentationURL().has_value(); }));
  }
  bool requested(char token) { return !server_.requestsTo(embedPath(token)).isEmpty(); }

  FakeHttpServer server_{FakeHttpServer::Scheme::https};
  std::shared_ptr<testing::FakeRepository> repository_ =
      std::make_shared<testing::FakeRepository>();
  std::unique_ptr<StripePurchaseStore> store_;
  UUID checkout_ = UUID::random();
  std::string pages_;
  std::size_t starts_ = 0;
  QQmlEngine engine_;
  std::unique_ptr<QQuickWindow> window_;
  QObject* sheet_ = nullptr;
};

TEST_F(PackagesSheetPageTest, RetryOfAFailedPageLoadsTheStoresFreshPage) {
  pages_ = "NF";  // N is not served (404); F is the fresh page
  server_.setReply("GET", embedPath('F'), page("Ödeme"));
  openOnPage();
  ASSERT_TRUE(eventually([&] { return named("Tekrar yükle") != nullptr; }));
  QMetaObject::invokeMethod(named("Tekrar yükle"), "clicked");
  ASSERT_TRUE(eventually([&] { return requested('F'); }));
  EXPECT_TRUE(eventually([&] { return named("paymentToolbar") == nullptr; }))
      << "the fresh page shows no failure";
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
    view = webView();
    return view != nullptr && view->property("loadProgress").toInt() == 100;
  }));
  window_->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  view->forceActiveFocus();
  ASSERT_TRUE(eventually([&] { return view->hasActiveFocus(); }));
  eventually([] { return false; }, 300);

  QTest::keyClick(window_.get(), Qt::Key_Escape);
  EXPECT_TRUE(eventually([&] { return !sheet_->property("visible").toBool(); }, 5000));
  EXPECT_FALSE(store_->presented());
  EXPECT_FALSE(store_->checkoutID().has_value());
}

}  // namespace
}  // namespace velmora
