// A person's journey through the real application under Xvfb, against the demo service, with
// real pointer and key events. The steps run in the table's order on one application (and its
// restart); each leaves a picture in the build tree. A step whose screen is not there yet is
// in the table with the reason it waits.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

#include "journey/demo_stage.h"

namespace velmora::journey {
namespace {

using Stage = DemoStage;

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
  ASSERT_TRUE(
      waitUntil([&] { return s.desktop().colorAt(corner).lightness() > 200; }, 30000))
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

// A step whose screen is not there yet: what it needs, and what it is to check once it is.
// From home, the search sheet finds the demo's channels as a name is typed and Return plays the first
// result; the player shows its title over the video.
void searchesAndPlaysADemoTitle(Stage& s) {
  DRIVE(s.driver().click("routeButton_home"));
  DRIVE(s.driver().key("ctrl+f"));
  DRIVE(s.driver().fill("searchField", "TRT"));
  DRIVE(s.driver().waitFor([](const LayoutReport& report) {
    return !report.showingWithPrefix("result_").empty();
  }));
  s.screenshot("search");
  DRIVE(s.driver().key("Return"));
  const std::optional<Control> surface = s.driver().waitShowing("videoSurface", 30000);
  DRIVE(surface);
  // Frames arrive once the picture is no longer black in the middle.
  ASSERT_TRUE(waitUntil([&] { return s.desktop().colorAt(surface->center()).lightness() > 16; },
                        30000))
      << "no video frames";
  s.screenshot("player");
}

// The controls come back with the pointer; the close button leaves for the shell.
void closesThePlayer(Stage& s) {
  const std::optional<Control> surface = s.driver().waitShowing("videoSurface");
  DRIVE(surface);
  s.desktop().move(surface->center());
  s.desktop().move(surface->center() + QPoint(20, 10));
  DRIVE(s.driver().click("Oynatıcıyı kapat"));
  DRIVE(s.driver().waitGone("videoSurface", 30000));
  DRIVE(s.driver().waitShowing("navigationShell"));
  s.screenshot("closed");
}

void openTheAccountRoute(Stage& s) {
  DRIVE(s.driver().click("routeButton_account"));
  DRIVE(s.driver().waitShowing("routeView_account"));
}

// The demo account's second viewer, "Çocuklar", becomes the active one.
void picksAViewer(Stage& s) {
  openTheAccountRoute(s);
  DRIVE(s.driver().click("Çocuklar profiline geç", 30000));
  DRIVE(s.driver().waitGone("Çocuklar profiline geç"));
  DRIVE(s.driver().waitShowing("Deniz profiline geç"));
  s.screenshot("viewer-chosen");
}

void renamesTheViewer(Stage& s) {
  openTheAccountRoute(s);
  DRIVE(s.driver().click("Çocuklar profilini düzenle", 30000));
  DRIVE(s.driver().waitShowing("accountEditorView"));
  DRIVE(s.driver().fill("Profil adı", "Aile"));
  s.screenshot("editor");
  DRIVE(s.driver().click("Kaydet"));
  DRIVE(s.driver().waitGone("accountEditorView"));
  DRIVE(s.driver().waitText("profileName", "Aile"));
  // Another route and back: the name came from the service, not from the editor.
  DRIVE(s.driver().click("routeButton_home"));
  openTheAccountRoute(s);
  DRIVE(s.driver().waitText("profileName", "Aile", 30000));
  s.screenshot("renamed");
}

// After the confirmation the sign-in screen shows, and a new start no longer restores.
void signsOut(Stage& s) {
  openTheAccountRoute(s);
  DRIVE(s.driver().click("Çıkış yap", 30000));
  DRIVE(s.driver().waitShowing("signOutQuestion"));
  s.screenshot("sign-out-question");
  DRIVE(s.driver().click("signOutConfirm"));
  DRIVE(s.driver().waitShowing("routeView_login", 30000));
  s.screenshot("signed-out");
  ASSERT_TRUE(s.quit());
  ASSERT_TRUE(s.startApplication());
  DRIVE(s.driver().waitShowing("routeView_login", 30000));
  EXPECT_FALSE(s.driver().waitShowing("navigationShell", 3000));
  ASSERT_TRUE(s.quit());
}

struct Pending {
  const char* needs;
  const char* checks;
};

struct JourneyStep {
  const char* name;
  void (*run)(Stage&) = nullptr;
  std::optional<Pending> pending = std::nullopt;
};

constexpr const char* kDiscovery = "the discovery screen";
constexpr const char* kSearch = "the discovery screen's series cards (detail sheet)";
constexpr const char* kPlayerKeys = "the next session (the player's keys on a real window)";

const JourneyStep kJourney[] = {
    {"startsAtSignIn", startsAtSignIn},
    {"signsInWithTheDemoAccount", signsInWithTheDemoAccount},
    {"takesHalfPriceAndPaysForAPackage", takesHalfPriceAndPaysForAPackage},
    {"picksAViewer", picksAViewer},
    {"visitsEveryRoute", visitsEveryRoute},
    {"picksACategory", nullptr,
     Pending{kDiscovery,
             "on films, opens the category picker from the header, types part of a category's "
             "name into its search, chooses the row; the header names the category and the grid "
             "shows its count"}},
    {"goesToPageTwo", nullptr,
     Pending{kDiscovery, "presses the pager's next page; the pager says page 2, the hero is gone, "
                         "the grid's first poster is another"}},
    {"searchesAndPlaysADemoTitle", searchesAndPlaysADemoTitle},
    {"pausesSeeksTurnsVolumeAndFullScreenWithKeys", nullptr,
     Pending{kPlayerKeys, "Space pauses and plays, the arrows seek and turn the volume, F fills the "
                      "screen and Escape leaves it; the transport bar shows each change"}},
    {"closesThePlayer", closesThePlayer},
    {"favouritesAFilmAndFindsItUnderFavourites", nullptr,
     Pending{kDiscovery, "marks a film a favourite from its card's menu; the favourites route "
                         "lists it, also after the restart below"}},
    {"playsASeriesEpisodeAndLetsTheCountdownRun", nullptr,
     Pending{kSearch, "opens a demo series, picks a season and an episode, plays it to its end; "
                      "the next-episode countdown runs out and the next episode plays"}},
    {"checksForUpdates", checksForUpdates},
    {"restartsWithTheSessionRestored", restartsWithTheSessionRestored},
    {"findsThePositionInContinueWatching", nullptr,
     Pending{kDiscovery, "home's continue-watching shelf holds the film played before the "
                         "restart; playing it resumes near where it stopped"}},
    {"renamesTheViewer", renamesTheViewer},
    {"signsOut", signsOut},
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
  if (step.pending) {
    GTEST_SKIP() << "waits for " << step.pending->needs << "; will check: " << step.pending->checks;
  }
  step.run(stage());
}

std::string stepName(const ::testing::TestParamInfo<JourneyStep>& info) {
  return QStringLiteral("%1_%2").arg(info.index + 1, 2, 10, QLatin1Char('0')).arg(info.param.name)
      .toStdString();
}

INSTANTIATE_TEST_SUITE_P(Demo, Journey, ::testing::ValuesIn(kJourney), stepName);

}  // namespace
}  // namespace velmora::journey
