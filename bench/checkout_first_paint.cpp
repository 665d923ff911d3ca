// checkout-first-paint: from opening the packages sheet to the first paint of the provider's
// embed page inside it, against a bare WebEngineView loading the same kind of page in the same
// run. The sheet is the real one (PackagesSheet over a StripePurchaseStore, the hardened
// PaymentBrowser); the store's repository answers at once, so the figure is the sheet's and
// the browser's own cost: the plans arrive, the plan is chosen at once (no think time), the
// checkout's page loads from a TLS server on loopback. The page reports its first paint to the
// server, which notes the time on arrival; each run has its own page address, so nothing is
// served from a cache. A second line sets the sheet against a bare view with a fresh profile of
// its own: the part of the cost that the sheet and the browser add beyond that hardening rule.
// Runs under Xvfb (started here when there is no display).

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "app/payment_web/payment_browser_model.h"
#include "app/shell/qml_plugins.h"
#include "common/packages_sheet_harness.h"
#include "common/web_engine_trust.h"
#include "core/async/uptime_clock.h"
#include "tools/fake-service/fake_http_server.h"

namespace velmora {
namespace {

using Clock = std::chrono::steady_clock;
using fake::FakeHttpServer;
using fake::ScriptedReply;

constexpr int kRuns = 11;

// The page tells the server once its first frame has been painted: the paint timing entry
// when the engine reports one, else the frame after the first animation frame.
ScriptedReply embedPage(int run) {
  ScriptedReply reply = ScriptedReply::statusOnly(200);
  reply.headers.clear();
  reply.headers.emplaceBack("Content-Type", "text/html; charset=utf-8");
  reply.headers.emplaceBack("Cache-Control", "no-store");
  // A fresh connection every time: the bare view's profile would otherwise reuse the previous
  // run's, which the browser's fresh profile for each load never can.
  reply.ending = ScriptedReply::Ending::close;
  reply.body = "<!doctype html><html><head><meta charset='utf-8'><title>Ödeme</title></head>"
               "<body style='background:#fff;font-family:sans-serif;margin:24px'>"
               "<h1>Aylık paket</h1><p>İlk ödeme ₺99,50</p><button>Öde</button><script>"
               "let told=false;const tell=()=>{if(told)return;told=true;"
               "fetch('/painted/" +
               QByteArray::number(run) +
               "',{cache:'no-store'}).catch(()=>{})};"
               "try{new PerformanceObserver(l=>{if(l.getEntries().length)tell()})"
               ".observe({type:'paint',buffered:true})}catch(e){}"
               "requestAnimationFrame(()=>requestAnimationFrame(()=>setTimeout(tell,50)));"
               "</script></body></html>";
  return reply;
}

QByteArray embedPath(int run) {
  // 43 characters after the prefix, as the embed rule wants.
  return "/me/billing/stripe/embed/" + QByteArray::number(run).rightJustified(43, 'P');
}

// The moment a page's paint report reached the server, written on the server's thread.
struct PaintClock {
  std::atomic<std::int64_t> paintedNs{0};
  void install(FakeHttpServer& server) {
    server.setResponder(fake::RouteMatch::startingWith("GET", "/painted/"),
                        [this](const fake::RecordedRequest&) {
                          std::int64_t expected = 0;
                          paintedNs.compare_exchange_strong(
                              expected, Clock::now().time_since_epoch().count());
                          ScriptedReply told = ScriptedReply::statusOnly(204);
                          told.ending = ScriptedReply::Ending::close;
                          return told;
                        });
  }
  void arm() { paintedNs = 0; }
  // Milliseconds from `start` to the paint report, or none after 30 s.
  std::optional<double> waitSince(Clock::time_point start) const {
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (paintedNs != 0 || Clock::now() - start > std::chrono::seconds(30)) loop.quit();
    });
    poll.start(1);
    loop.exec();
    if (paintedNs == 0) return std::nullopt;
    const Clock::time_point painted{Clock::duration(paintedNs.load())};
    return std::chrono::duration<double, std::milli>(painted - start).count();
  }
};

void settle(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

class Bench {
 public:
  Bench() : server_(FakeHttpServer::Scheme::https) {}

  bool start() {
    if (!server_.start()) return false;
    paint_.install(server_);
    PaymentBrowserModel::configure(server_.baseUrl().toString().toStdString(), server_.port());
    std::string error;
    if (!harness_.build(std::make_shared<UptimeClock>(), error,
                        "  property Component bare: Component { WebEngineView {\n"
                        "    anchors.fill: parent } }\n"
                        "  property Component fresh: Component { WebEngineView {\n"
                        "    anchors.fill: parent; profile: WebEngineProfile { offTheRecord: true } } }\n")) {
      std::fprintf(stderr, "checkout-first-paint: %s\n", error.c_str());
      return false;
    }
    repository_ = harness_.repository;
    purchases_ = harness_.store.get();
    window_ = harness_.window.get();
    sheet_ = harness_.sheet;
    sheetModel_ = sheet_->property("model").value<QObject*>();
    // The zero-think-time user: the plan is chosen as soon as the list shows it.
    QObject::connect(purchases_, &StripePurchaseStore::loadingChanged, sheetModel_, [this] {
      if (choosing_ && !purchases_->loading() && !purchases_->plans().empty()) {
        choosing_ = false;
        QMetaObject::invokeMethod(
            sheetModel_, [this] {
              QMetaObject::invokeMethod(sheetModel_, "choose", Q_ARG(QString, "aylik-1"));
            },
            Qt::QueuedConnection);
      }
    });
    return true;
  }

  std::optional<double> sheetRun(int run) {
    server_.setReply("GET", embedPath(run), embedPage(run));
    repository_->onStartStripeCheckout = [this, run] {
      return StripeCheckout{UUID::random(), server_.url(embedPath(run)).toString().toStdString()};
    };
    paint_.arm();
    choosing_ = true;
    const Clock::time_point start = Clock::now();
    sheet_->setProperty("shown", true);
    const std::optional<double> ms = paint_.waitSince(start);
    sheet_->setProperty("shown", false);
    settle(600);  // the browser and its profile go; the engine's processes end
    return ms;
  }

  // `freshProfile`: the view gets a profile of its own, made with it, as the payment browser's
  // pages do; otherwise it uses the default profile, warm from the runs before.
  std::optional<double> bareRun(int run, bool freshProfile) {
    server_.setReply("GET", embedPath(run), embedPage(run));
    auto* bare = window_->property(freshProfile ? "fresh" : "bare").value<QQmlComponent*>();
    paint_.arm();
    const Clock::time_point start = Clock::now();
    QObject* view = bare->beginCreate(qmlContext(window_));
    qobject_cast<QQuickItem*>(view)->setParentItem(window_->contentItem());
    view->setProperty("url", server_.url(embedPath(run)));
    bare->completeCreate();
    const std::optional<double> ms = paint_.waitSince(start);
    delete view;
    settle(600);
    return ms;
  }

 private:
  FakeHttpServer server_;
  PaintClock paint_;
  testing::PackagesSheetHarness harness_;
  std::shared_ptr<testing::FakeRepository> repository_;
  StripePurchaseStore* purchases_ = nullptr;
  QQuickWindow* window_ = nullptr;
  QObject* sheet_ = nullptr;
  QObject* sheetModel_ = nullptr;
  bool choosing_ = false;
};

int measure() {
  Bench bench;
  if (!bench.start()) return 1;
  settle(500);
  int run = 0;
  // Warm-up: the engine's first processes and the page's first TLS connections.
  if (!bench.bareRun(++run, false) || !bench.bareRun(++run, true) || !bench.sheetRun(++run)) {
    std::fprintf(stderr, "checkout-first-paint: the page never reported its paint\n");
    return 1;
  }
  std::vector<double> sheetMs, bareMs, freshMs;
  for (int i = 0; i < kRuns; ++i) {
    const auto sheet = bench.sheetRun(++run);
    const auto bare = bench.bareRun(++run, false);
    const auto fresh = bench.bareRun(++run, true);
    if (!sheet || !bare || !fresh) {
      std::fprintf(stderr, "checkout-first-paint: the page never reported its paint\n");
      return 1;
    }
    sheetMs.push_back(*sheet);
    bareMs.push_back(*bare);
    freshMs.push_back(*fresh);
  }
  const double sheet = median(sheetMs), bare = median(bareMs), fresh = median(freshMs);
  std::printf(
      "checkout-first-paint: %.0f ms (baseline bare-web-view: %.0f ms, ratio %.2f) goal <= 1.2\n",
      sheet, bare, sheet / bare);
  // The same against a bare view that also starts a profile of its own: what the sheet and the
  // browser add beyond the fresh profile every payment page gets.
  std::printf(
      "checkout-first-paint: %.0f ms (baseline bare-web-view-fresh-profile: %.0f ms, ratio %.2f)\n",
      sheet, fresh, sheet / fresh);
  return 0;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  // Without a display, the same program again under a virtual one.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    static char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return 1;
    self[length] = 0;
    std::vector<char*> arguments = {const_cast<char*>(VELMORA_XVFB_RUN),
                                    const_cast<char*>("-a"), self};
    for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    execv(VELMORA_XVFB_RUN, arguments.data());
    std::perror("checkout-first-paint: xvfb-run");
    return 1;
  }
  QTemporaryDir home;
  if (!velmora::testing::trustTestAuthorityInHome(home.path(), QStringLiteral(VELMORA_CERTUTIL))) {
    std::fprintf(stderr, "checkout-first-paint: certutil failed\n");
    return 1;
  }
  // As the screen tests draw: deterministic, and no GL under Xvfb.
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
  velmora::PaymentBrowserModel::prepareProcess();
  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  return velmora::measure();
}
