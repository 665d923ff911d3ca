// A person's journey through the real application under Xvfb, against the demo service, with
// real pointer and key events. The steps run in the table's order on one application (and its
// restart); each leaves a picture in the build tree. A step whose screen is not there yet is
// in the table with the reason it waits.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <ostream>

#include "journey/demo_stage.h"

namespace velmora::journey {
namespace {

using Stage = DemoStage;

bool waitUntil(const std::function<bool()>& condition, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  }
  return true;
}

#define DRIVE(action) ASSERT_TRUE(action) << s.driver().describe().toStdString()

void startsAtSignIn(Stage& s) {
  ASSERT_TRUE(s.startApplication());
  DRIVE(s.driver().waitShowing("routeView_login", 30000));
  s.screenshot("sign-in");
}

void signsInWithTheDemoAccount(Stage& s) {
  ASSERT_TRUE(signInWithPassword(s.driver()));
  DRIVE(s.driver().waitShowing("routeView_welcome", 30000));
  s.screenshot("welcome-offer");
}

// The half-price offer goes on to the packages sheet; the plan is paid on the service's own
// page, which the keyboard reaches wherever the page puts its "Öde".
void takesHalfPriceAndPaysForAPackage(Stage& s) {
  DRIVE(s.driver().click("Paketleri gör"));
  DRIVE(s.driver().waitShowing("planRow_aylik-1", 30000));
  s.screenshot("packages");
  DRIVE(s.driver().clickWithin("Seç", "planRow_aylik-1"));
  const std::optional<Control> page = s.driver().waitShowing("paymentPageArea", 30000);
  DRIVE(page);
  // The page is drawn once its light background covers the area's corner.
  const QPoint corner = page->rect.topLeft() + QPoint(12, page->rect.height() / 2);
  ASSERT_TRUE(waitUntil([&] { return s.desktop().colorAt(corner).lightness() > 200; }, 30000))
      << "the payment page did not appear";
  s.screenshot("payment-page");
  DRIVE(s.driver().clickAt(*page, QPoint(12, page->rect.height() / 2)));
  DRIVE(s.driver().key("Tab"));
  DRIVE(s.driver().key("Return"));
  DRIVE(s.driver().waitText("statusMessage", "Ödeme onaylandı. Paketin etkinleştirildi.", 60000));
  s.screenshot("paid");
  DRIVE(s.driver().click("Kapat"));
  DRIVE(s.driver().waitGone("statusMessage"));
  DRIVE(s.driver().waitShowing("navigationShell"));
}

// Each sidebar entry opens its route's page; the page before it goes.
void visitsEveryRoute(Stage& s) {
  QString previous = "home";
  for (const QString route : {"live", "movies", "series", "favorites", "account", "home"}) {
    SCOPED_TRACE(route.toStdString());
    DRIVE(s.driver().click("routeButton_" + route));
    DRIVE(s.driver().waitShowing("routeView_" + route));
    DRIVE(s.driver().waitGone("routeView_" + previous));
    s.screenshot("route-" + route);
    previous = route;
  }
}

void checksForUpdates(Stage& s) {
  DRIVE(s.driver().click("applicationMenu"));
  DRIVE(s.driver().click("checkForUpdatesAction"));
  DRIVE(s.driver().waitText("message", "Uyumlu yeni bir sürüm bulunamadı.", 60000));
  s.screenshot("update-sheet");
  DRIVE(s.driver().key("Escape"));
  DRIVE(s.driver().waitGone("updateView"));
}

void restartsWithTheSessionRestored(Stage& s) {
  ASSERT_TRUE(s.quit());
  ASSERT_TRUE(s.startApplication());
  DRIVE(s.driver().waitShowing("navigationShell", 30000));
  s.screenshot("restored");
}

struct JourneyStep {
  const char* name;
  void (*run)(Stage&);
  // Why the step waits, for a step whose screen is not there yet.
  const char* pending = nullptr;
};

constexpr const char* kDiscovery = "needs the discovery screen (category picker, pager)";
constexpr const char* kSearch = "needs the search sheet and the detail sheets";
constexpr const char* kAccount = "needs the account screen";

const JourneyStep kJourney[] = {
    {"startsAtSignIn", startsAtSignIn},
    {"signsInWithTheDemoAccount", signsInWithTheDemoAccount},
    {"takesHalfPriceAndPaysForAPackage", takesHalfPriceAndPaysForAPackage},
    {"picksAViewer", nullptr, kAccount},
    {"visitsEveryRoute", visitsEveryRoute},
    {"picksACategory", nullptr, kDiscovery},
    {"goesToPageTwo", nullptr, kDiscovery},
    {"searchesAndPlaysADemoTitle", nullptr, kSearch},
    {"pausesSeeksTurnsVolumeAndFullScreenWithKeys", nullptr, kSearch},
    {"closesThePlayer", nullptr, kSearch},
    {"favouritesAFilmAndFindsItUnderFavourites", nullptr, kDiscovery},
    {"playsASeriesEpisodeAndLetsTheCountdownRun", nullptr, kSearch},
    {"checksForUpdates", checksForUpdates},
    {"restartsWithTheSessionRestored", restartsWithTheSessionRestored},
    {"findsThePositionInContinueWatching", nullptr, kDiscovery},
    {"renamesTheViewer", nullptr, kAccount},
    {"signsOut", nullptr, kAccount},
};

void PrintTo(const JourneyStep& step, std::ostream* out) { *out << step.name; }

class Journey : public ::testing::TestWithParam<JourneyStep> {
 protected:
  static void SetUpTestSuite() {
    stage_ = std::make_unique<Stage>(QString());
    if (!stage_->prepare(&setUpFailure_)) stage_.reset();
  }
  static void TearDownTestSuite() { stage_.reset(); }

  void SetUp() override {
    if (!stage_) GTEST_SKIP() << setUpFailure_.toStdString();
    if (!broken_.isEmpty()) GTEST_SKIP() << "the journey broke at " << broken_.toStdString();
    // "Step/07_goesToPageTwo" draws "journey-07-…png".
    const QString test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    stage_->setScreenshotPrefix("journey-" + test.section('/', 1).section('_', 0, 0) + "-");
  }
  void TearDown() override {
    if (HasFailure()) broken_ = GetParam().name;
  }

  static Stage& stage() { return *stage_; }

 private:
  static inline std::unique_ptr<Stage> stage_;
  static inline QString setUpFailure_;
  static inline QString broken_;
};

TEST_P(Journey, Step) {
  const JourneyStep& step = GetParam();
  if (step.pending) GTEST_SKIP() << step.pending;
  step.run(stage());
}

std::string stepName(const ::testing::TestParamInfo<JourneyStep>& info) {
  return QStringLiteral("%1_%2").arg(info.index + 1, 2, 10, QLatin1Char('0')).arg(info.param.name)
      .toStdString();
}

INSTANTIATE_TEST_SUITE_P(Demo, Journey, ::testing::ValuesIn(kJourney), stepName);

}  // namespace
}  // namespace velmora::journey
