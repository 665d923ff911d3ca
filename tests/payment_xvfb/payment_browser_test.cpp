/*
 * Loads scripted pages from a local HTTPS server into the payment browser and checks which
 * navigations, pop-ups, downloads and permissions it lets through. A test scripts replies, sets
 * the browser's address, and then waits on two sources: the server's request log, which tells what
 * really went over the wire, and the page stack, which tells what the customer sees. The server is
 * shared by the whole process, while the engine, window and stack are built anew for each test.
 * The process must be prepared before the application object exists, and the test authority must
 * be trusted before pages load.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include "app/billing/payment_page_stack.h"
#include "app/payment_web/payment_browser_model.h"
#include "app/shell/application_objects.h"
#include "app/shell/qml_plugins.h"
#include "common/web_engine_trust.h"
#include "fake_service/fake_client.h"
#include "tools/fake-service/demo_data_set.h"
#include "tools/fake-service/fake_http_server.h"
#include "tools/fake-service/service_model.h"
#include "tools/fake-service/test_certificate_authority.h"

namespace velmora {
namespace {

using fake::FakeHttpServer;
using fake::ScriptedReply;

ScriptedReply html(const QByteArray& body, int status = 200) {
  ScriptedReply reply = ScriptedReply::statusOnly(status);
  reply.headers.clear();
  reply.headers.emplaceBack("Content-Type", "text/html; charset=utf-8");
  reply.body = "<!doctype html><html><body style='background:#fff'>" + body + "</body></html>";
  return reply;
}

QString embedPath(char token) {
  return QStringLiteral("/me/billing/stripe/embed/") + QString(43, QLatin1Char(token));
}

// Runs the event loop in slices of up to 20 ms until the condition holds. The condition is tested
// before the clock, so one that becomes true during the last slice still counts as met.
bool waitFor(const std::function<bool()>& condition, int ms = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

FakeHttpServer& server() {
  // Created on first use and kept until the process ends, so the port stays the same from test to
  // test.
  static FakeHttpServer* shared = [] {
    auto* made = new FakeHttpServer(FakeHttpServer::Scheme::https);
    made->start();
    return made;
  }();
  return *shared;
}

class PaymentBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server outlives each test, so old routes and requests must go first. Several tests wait
    // for the return page, and a request left over from an earlier one would end their wait at
    // once.
    server().clearRoutes();
    server().clearRequests();
    PaymentBrowserModel::configure(server().baseUrl().toString().toStdString(), server().port());
    engine_ = std::make_unique<QQmlApplicationEngine>();
    prepareEngine(*engine_);
    QQmlComponent component(engine_.get());
    // The window stands in for the browser's owner: it counts the retry requests and does nothing
    // else with them, so a test decides itself when a new address follows.
    component.setData(
        "import QtQuick\nimport Velmora.PaymentWeb\n"
        "Window { width: 800; height: 600; visible: true\n"
        "  property alias browser: b\n"
        "  property int retries: 0\n"
        "  PaymentBrowser { id: b; anchors.fill: parent; onRetryRequested: retries++ } }",
        QUrl());
    // The cast gives null both when the QML fails to compile and when the root is no window; the
    // assertion then prints the component's errors.
    window_.reset(qobject_cast<QQuickWindow*>(component.create()));
    ASSERT_NE(window_, nullptr) << component.errorString().toStdString();
    browser_ = window_->property("browser").value<QQuickItem*>();
    stack_ = browser_->property("stack").value<PaymentPageStack*>();
    ASSERT_NE(stack_, nullptr);
  }
  void TearDown() override {
    // The window's QML objects live in the engine, so the window has to be destroyed before it.
    // browser_ and stack_ point into the window and are dead from here on.
    window_.reset();
    engine_.reset();
    QCoreApplication::processEvents();
  }

  // Setting the address is what starts a load; a second call within one test stands for the owner
  // handing over a new checkout.
  void open(char token) {
    browser_->setProperty("url", server().url(embedPath(token).toLatin1()));
  }
  bool requested(const QString& path) { return !server().requestsTo(path).isEmpty(); }
  void shot(const QString& name) {
    // Let the page paint first.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QDir().mkpath(QStringLiteral(VELMORA_SCREENSHOT_DIR));
    window_->grabWindow().save(QStringLiteral(VELMORA_SCREENSHOT_DIR "/") + name + ".png");
  }

  std::unique_ptr<QQmlApplicationEngine> engine_;
  std::unique_ptr<QQuickWindow> window_;
  QQuickItem* browser_ = nullptr;
  PaymentPageStack* stack_ = nullptr;
};

// Blocked navigations, missing pages, stalled loads and attachments all end in this one notice.
// The notice alone therefore does not tell the causes apart, and the navigation tests also look at
// the request log.
const QString kFailure = QStringLiteral("Ödeme sayfası yüklenemedi.");

TEST_F(PaymentBrowserTest, EmbedPageLoadsAndOpensAWindowWhoseHostShowsInTheToolbar) {
  // The page opens the window from a timer, with no click behind it, so the stack has to accept a
  // window that a script asks for.
  server().setReply("GET", embedPath('A'),
                    html("<h1>Ödeme</h1><script>setTimeout(() => window.open('" +
                         server().url("/bank").toString().toLatin1() + "'), 300)</script>"));
  server().setReply("GET", "/bank", html("<h1>Banka doğrulaması</h1>"));
  open('A');
  ASSERT_TRUE(waitFor([&] { return requested(embedPath('A')); }));
  // The checkout page stays on the stack below the new window, which makes two.
  ASSERT_TRUE(waitFor([&] { return stack_->pages().size() == 2; }))
      << stack_->notice().toStdString();
  ASSERT_TRUE(waitFor([&] { return requested("/bank"); }));
  // The notice names the host alone: the address has a port and the path /bank, and neither may
  // show.
  EXPECT_TRUE(waitFor([&] { return stack_->notice() == "Ödeme doğrulaması · 127.0.0.1"; }))
      << stack_->notice().toStdString();
  EXPECT_TRUE(stack_->backVisible());
  shot("payment-browser-window");
  // Closing the pop-up uncovers the checkout page, which needs no toolbar, so the toolbar goes
  // with it.
  stack_->closeActivePopup();
  EXPECT_EQ(stack_->pages().size(), 1u);
  EXPECT_FALSE(stack_->toolbarVisible());
}

TEST_F(PaymentBrowserTest, MainFrameLeavingTheCheckoutIsBlocked) {
  // The target is on the same server as the checkout, so sharing its origin is not enough to be
  // let through.
  server().setReply("GET", embedPath('B'),
                    html("<script>location.href='" +
                         server().url("/elsewhere").toString().toLatin1() + "'</script>"));
  open('B');
  ASSERT_TRUE(waitFor([&] { return stack_->notice() == kFailure; }))
      << stack_->notice().toStdString();
  // The page must be stopped before anything is sent; a request followed by a failure notice would
  // not do.
  EXPECT_FALSE(requested("/elsewhere"));
  EXPECT_TRUE(stack_->retryVisible());
}

// A server redirect is a navigation of its own: held to the same rules as a script's.
TEST_F(PaymentBrowserTest, RedirectsAreHeldToTheNavigationRules) {
  // The first half redirects to a forbidden path, the second to the return page, which is allowed
  // but must lose its query.
  server().setReply("GET", embedPath('R'),
                    ScriptedReply::redirect(server().url("/elsewhere").toString().toLatin1()));
  open('R');
  ASSERT_TRUE(waitFor([&] { return stack_->notice() == kFailure; }))
      << stack_->notice().toStdString();
  EXPECT_FALSE(requested("/elsewhere"));

  server().setReply(
      "GET", embedPath('S'),
      ScriptedReply::redirect(
          server().url("/me/billing/stripe/return?session_id=cs_2").toString().toLatin1()));
  server().setReply("GET", "/me/billing/stripe/return", html("<p>Tamam</p>"));
  open('S');
  ASSERT_TRUE(waitFor([&] { return requested("/me/billing/stripe/return"); }));
  // The target includes any query, so equality with the bare path shows that session_id=cs_2 was
  // dropped. The loop covers each recorded request, so an earlier one that still had the query
  // would fail too.
  for (const auto& request : server().requestsTo("/me/billing/stripe/return")) {
    EXPECT_TRUE(request.target == "/me/billing/stripe/return") << request.target.toStdString();
  }
}

TEST_F(PaymentBrowserTest, ReturnPageIsLoadedBare) {
  // The address has both a query and a fragment. Browsers never send a fragment to the server, so
  // the request log can prove only that the query was removed.
  server().setReply("GET", embedPath('C'),
                    html("<script>location.href='" +
                         server().url("/me/billing/stripe/return?session_id=cs_1#x").toString().toLatin1() +
                         "'</script>"));
  server().setReply("GET", "/me/billing/stripe/return", html("<p>Tamam</p>"));
  open('C');
  ASSERT_TRUE(waitFor([&] { return requested("/me/billing/stripe/return"); }));
  for (const auto& request : server().requestsTo("/me/billing/stripe/return")) {
    EXPECT_TRUE(request.target == "/me/billing/stripe/return") << request.target.toStdString();
  }
  // Reaching the return page is a normal end of the checkout, so neither a notice nor a retry may
  // appear.
  EXPECT_FALSE(stack_->toolbarVisible()) << stack_->notice().toStdString();
}

TEST_F(PaymentBrowserTest, NotFoundShowsTheNoticeAndRetryAsksTheOwner) {
  open('D');  // nothing scripted: 404
  ASSERT_TRUE(waitFor([&] { return stack_->notice() == kFailure; }))
      << stack_->notice().toStdString();
  ASSERT_TRUE(stack_->retryVisible());
  shot("payment-browser-not-found");
  // Retrying loads nothing by itself: it signals the owner, whose counter goes from 0 to 1. The
  // failed address is not tried again; the page changes only when the owner sets a new one.
  stack_->retryCheckout();
  EXPECT_EQ(window_->property("retries").toInt(), 1);
  // The owner's fresh URL loads in a fresh page.
  server().setReply("GET", embedPath('E'), html("<h1>Ödeme</h1>"));
  open('E');
  ASSERT_TRUE(waitFor([&] { return requested(embedPath('E')); }));
  EXPECT_FALSE(stack_->toolbarVisible());
}

TEST_F(PaymentBrowserTest, APageThatStallsTimesOutWithTheRetry) {
  // The headers and the page's start, then nothing more.
  ScriptedReply stalled = html("<h1>Ödeme</h1>");
  // The declared length is 4096 bytes more than the body, so the browser keeps waiting for bytes
  // that never come and the load neither finishes nor fails by itself.
  stalled.declaredLength = stalled.body.size() + 4096;
  server().setReply("GET", embedPath('H'), stalled);
  // Set before the address so that the short limit already applies to this load.
  stack_->setLoadTimeout(std::chrono::milliseconds(500));
  open('H');
  ASSERT_TRUE(waitFor([&] { return requested(embedPath('H')); }));
  ASSERT_TRUE(waitFor([&] { return stack_->notice() == kFailure; }))
      << stack_->notice().toStdString();
  EXPECT_TRUE(stack_->retryVisible());
  QQuickItem* view = nullptr;
  // The view is recognised by its runJavaScript method, since it is created inside the browser and
  // the test has no other handle on it.
  for (QQuickItem* item : browser_->findChildren<QQuickItem*>()) {
    if (item->metaObject()->indexOfMethod("runJavaScript(QString)") >= 0) view = item;
  }
  ASSERT_NE(view, nullptr);
  // Showing the notice is only half of a timeout; the load must end as well, or the page could
  // still appear behind the failure.
  EXPECT_TRUE(waitFor([&] { return !view->property("loading").toBool(); }, 5000))
      << "the view stopped the load";
}

// Each address gets a profile of its own: a cookie or stored value of one checkout's pages
// never reaches the next one's.
TEST_F(PaymentBrowserTest, NothingOfOneLoadReachesTheNext) {
  // The page stores a cookie and a local value before it fetches /stored, so once that request
  // arrives both have been written. The server adds a cookie of its own, which makes three things
  // that could leak.
  ScriptedReply first = html("<script>document.cookie='script=1; path=/';"
                             "localStorage.setItem('kept','1');fetch('/stored')</script>");
  first.setCookies.append("server=1; Path=/; Secure");
  server().setReply("GET", embedPath('I'), first);
  server().setReply("GET", "/stored", html(""));
  open('I');
  ASSERT_TRUE(waitFor([&] { return requested("/stored"); }));
  // The first profile itself keeps them, so the check below can see a leak.
  ASSERT_TRUE(server().requestsTo("/stored").constFirst().header("Cookie").value_or("").contains(
      "server=1"));

  // The second page reports what it can see through the query of its own request. A leaked local
  // value would arrive as kept=1, and a leaked cookie would follow cookie=.
  server().setReply("GET", embedPath('J'),
                    html("<script>fetch('/seen?cookie='+encodeURIComponent(document.cookie)+"
                         "'&kept='+(localStorage.getItem('kept')||''))</script>"));
  server().setReply("GET", "/seen", html(""));
  open('J');
  ASSERT_TRUE(waitFor([&] { return requested("/seen"); }));
  const fake::RecordedRequest seen = server().requestsTo("/seen").constFirst();
  // Both names with nothing after them: the script ran and found neither a cookie nor a stored
  // value.
  EXPECT_EQ(seen.rawQuery.toStdString(), "cookie=&kept=");
  EXPECT_FALSE(seen.hasHeader("Cookie"));
  // The page's own request is checked too, as it is sent before any script of that page runs.
  EXPECT_FALSE(server().requestsTo(embedPath('J')).constFirst().hasHeader("Cookie"));
}

// The owner's declaration sets the address and the mode in any order: the first page is checked
// by the mode it was given.
TEST_F(PaymentBrowserTest, ThePortalsAddressIsCheckedInPortalModeWhateverTheOrder) {
  for (const char* declaration :
       {"PaymentBrowser { url: 'https://billing.stripe.com/p/session/test_1'; portalMode: true }",
        "PaymentBrowser { portalMode: true; url: 'https://billing.stripe.com/p/session/test_1' }"}) {
    // The browser is created without a window and no load is awaited, so only the check of the
    // address is judged and no answer from the portal is needed.
    QQmlComponent component(engine_.get());
    component.setData(QByteArray("import QtQuick\nimport Velmora.PaymentWeb\n") + declaration,
                      QUrl());
    std::unique_ptr<QObject> portal(component.create());
    ASSERT_NE(portal, nullptr) << component.errorString().toStdString();
    auto* stack = portal->property("stack").value<PaymentPageStack*>();
    EXPECT_TRUE(stack->portalMode()) << declaration;
    EXPECT_EQ(stack->pages().size(), 1u) << declaration;
    // This text would appear if the portal's address had been measured by the checkout's rules,
    // that is, if the address were checked before the mode was known.
    EXPECT_NE(stack->notice().toStdString(), PaymentPageStack::linkFailureText().toStdString())
        << declaration;
    stack->teardownPages();
  }
}

TEST_F(PaymentBrowserTest, AttachmentIsRefused) {
  ScriptedReply attachment = ScriptedReply::ofSize(2048);
  // The capital A is deliberate input: disposition types are case-insensitive in HTTP, so a check
  // for the lowercase word alone would miss this one.
  attachment.headers.emplaceBack("Content-Disposition", "Attachment; filename=fatura.pdf");
  server().setReply("GET", embedPath('F'), attachment);
  open('F');
  ASSERT_TRUE(waitFor([&] { return stack_->notice() == kFailure; }))
      << stack_->notice().toStdString();
}

TEST_F(PaymentBrowserTest, PermissionRequestsAreDenied) {
  // Both callbacks send a request and differ only in the query, so a granted permission fails on
  // the comparison below instead of running into the timeout.
  server().setReply(
      "GET", embedPath('G'),
      html("<script>navigator.permissions && 0;"
           "navigator.geolocation.getCurrentPosition("
           "  () => fetch('/result?geo=granted'), e => fetch('/result?geo=denied'));"
           "</script>"));
  server().setReply("GET", "/result", html(""));
  open('G');
  ASSERT_TRUE(waitFor([&] { return requested("/result"); }));
  EXPECT_EQ(server().requestsTo("/result").constFirst().rawQuery.toStdString(), "geo=denied");
}

// The service's own hosted page in the real view: it loads, "Öde" pays the checkout, and the
// browser lands on the return page.
TEST_F(PaymentBrowserTest, ServiceCheckoutPagePaysAndReturns) {
  // Here the routes come from the service model and not from scripted replies, so the page, the
  // payment and the checkout's state belong together.
  fake::ServiceModel model;
  model.install(server());
  model.setBillingPlans(fake::demoBillingPlans());
  // The model is given this server's own host and port, so the address it hands out leads back
  // here.
  model.setBillingHosts("127.0.0.1:" + QString::number(server().port()), "billing.stripe.com");
  const fake::ServiceAccount account = model.addAccount();
  QNetworkAccessManager manager;
  // The checkout is opened over plain network access, outside the web view, so the request needs
  // its own TLS configuration that trusts the test authority.
  QNetworkRequest request = fake::testing::plainRequest(
      server().url("/me/billing/stripe/checkout"),
      fake::TestCertificateAuthority::shared()->trustingConfiguration());
  request.setRawHeader("Authorization",
                       "Bearer " + model.issueSession(account.id).accessToken.toUtf8());
  request.setRawHeader("Idempotency-Key",
                       QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8());
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  const fake::testing::Fetched opened =
      fake::testing::fetch(manager, request, "POST", R"({"packageSlug":"aylik-1"})");
  ASSERT_EQ(opened.status, 200) << opened.body.toStdString();
  const QString embed =
      QJsonDocument::fromJson(opened.body).object()["embedUrl"].toString();
  // The service picks the token, so the path to wait for has to be taken from its answer.
  const QString path = QUrl(embed).path();

  browser_->setProperty("url", QUrl(embed));
  ASSERT_TRUE(waitFor([&] { return requested(path); }));
  EXPECT_FALSE(stack_->toolbarVisible()) << stack_->notice().toStdString();
  shot("payment-browser-service-checkout");
  QQuickItem* view = nullptr;
  for (QQuickItem* item : browser_->findChildren<QQuickItem*>()) {
    if (item->metaObject()->indexOfMethod("runJavaScript(QString)") >= 0) view = item;
  }
  ASSERT_NE(view, nullptr);
  // The click runs asynchronously in the page and its result is not returned here; the request for
  // the return page shows that it took effect.
  ASSERT_TRUE(QMetaObject::invokeMethod(
      view, "runJavaScript", Q_ARG(QString, "document.getElementById('pay').click()")));
  ASSERT_TRUE(waitFor([&] { return requested("/me/billing/stripe/return"); }));
  // Landing on the return page proves navigation only; the model's record shows that the checkout
  // was really paid.
  EXPECT_EQ(model.checkouts(account.id).constFirst().status, "active");
  EXPECT_FALSE(stack_->toolbarVisible()) << stack_->notice().toStdString();
}

}  // namespace
}  // namespace velmora

// The order of the steps matters. The authority goes into the private home before any page is
// loaded, the web engine is prepared before the application object is built, and the style is
// chosen before an engine loads any controls. The home directory is a local of main, so it lasts
// until all tests have run.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // A private home: Chromium reads its trusted authorities from the NSS database there.
  QTemporaryDir home;
  // Without the authority the web view would reject the server's certificate and nearly every test
  // would wait out its time limit, so the run ends here instead.
  if (!velmora::testing::trustTestAuthorityInHome(home.path(), QStringLiteral(VELMORA_CERTUTIL))) {
    std::fprintf(stderr, "certutil failed\n");
    return 1;
  }
  velmora::PaymentBrowserModel::prepareProcess();
  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  return RUN_ALL_TESTS();
}
