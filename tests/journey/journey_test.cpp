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

// The cards of a grid are named by their titles; each has its options button "<title> seçenekleri".
constexpr const char* kOptionsSuffix = " seçenekleri";

// The title of the first card inside `container`, else empty.
QString firstCardIn(const LayoutReport& report, const QString& container) {
  const Control* outer = report.showing(container);
  if (outer == nullptr) return {};
  for (const Control* control : report.showingWithPrefix(QString())) {
    if (control->name.endsWith(kOptionsSuffix) && outer->rect.contains(control->rect)) {
      return control->name.chopped(QString(kOptionsSuffix).size());
    }
  }
  return {};
}

std::optional<QString> waitFirstCardIn(ApplicationDriver& driver, const QString& container) {
  QString title;
  const bool found = driver
                         .waitFor([&](const LayoutReport& report) {
                           title = firstCardIn(report, container);
                           return !title.isEmpty();
                         },
                                  30000)
                         .has_value();
  return found ? std::optional(title) : std::nullopt;
}

// Opens the card's options menu and picks one of its entries.
bool chooseFromCardMenu(ApplicationDriver& driver, const QString& title, const QString& entry) {
  return driver.click(title + kOptionsSuffix) && driver.click(entry);
}

bool openFilms(ApplicationDriver& driver) {
  return driver.click("routeButton_movies") && driver.waitShowing("routeView_movies") &&
         driver.waitShowing("posterGrid", 30000);
}

// Chooses the picker's row of that title; the picker closes and the header's button names it.
bool chooseCategory(ApplicationDriver& driver, const QString& title, const QString& shown) {
  return driver.click("categoryRow_" + title) && driver.waitGone("pickerRows") &&
         driver.waitText("categoryButton", shown, 30000);
}

// Waits for video frames: the picture is no longer black in the middle.
bool waitForVideoFrames(Stage& s) {
  const std::optional<Control> surface = s.driver().waitShowing("videoSurface", 30000);
  return surface && waitUntil([&] {
           return s.desktop().colorAt(surface->center()).lightness() > 16;
         }, 30000);
}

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

// On films the header's button opens the category picker; its search narrows the rows and a
// row's choice names the category on the button, over a grid of that category.
void picksACategory(Stage& s) {
  DRIVE(openFilms(s.driver()));
  DRIVE(s.driver().click("categoryButton"));
  QString title;
  DRIVE(s.driver().waitFor([&](const LayoutReport& report) {
    // The first row is "Tümü"; the next one is a category of the catalogue.
    const auto rows = report.showingWithPrefix("categoryRow_");
    if (rows.size() < 2) return false;
    title = rows[1]->name.mid(QString("categoryRow_").size());
    return true;
  }, 30000));
  // The search field takes ASCII only from the keyboard driver: the title's leading part.
  QString part;
  for (const QChar c : title) {
    if (c.unicode() > 127 || part.size() == 4) break;
    part += c;
  }
  if (!part.isEmpty()) {
    DRIVE(s.driver().fill("pickerSearch", part));
    DRIVE(s.driver().waitGone("categoryRow_Tümü"));
  }
  s.screenshot("category-picker");
  DRIVE(chooseCategory(s.driver(), title, title));
  DRIVE(waitFirstCardIn(s.driver(), "posterGrid"));
  s.screenshot("category");
}

// Back on every film, the pager's next page shows page 2 with other posters.
void goesToPageTwo(Stage& s) {
  DRIVE(s.driver().click("categoryButton"));
  DRIVE(chooseCategory(s.driver(), "Tümü", "Kategoriler"));
  DRIVE(s.driver().waitFor([](const LayoutReport& report) {
    const Control* page = report.showing("pageText");
    return page != nullptr && page->text && page->text->startsWith("Sayfa 1 / ");
  }, 30000));
  const std::optional<QString> first = waitFirstCardIn(s.driver(), "posterGrid");
  DRIVE(first);
  DRIVE(s.driver().clickWithin("nextPage", "pagerTop"));
  DRIVE(s.driver().waitFor([](const LayoutReport& report) {
    const Control* page = report.showing("pageText");
    return page != nullptr && page->text && page->text->startsWith("Sayfa 2 / ");
  }, 30000));
  DRIVE(s.driver().waitFor([&](const LayoutReport& report) {
    const QString now = firstCardIn(report, "posterGrid");
    return !now.isEmpty() && now != *first;
  }, 30000));
  s.screenshot("page-two");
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

// On the playing channel Space pauses (the transport bar offers "Oynat") and plays on.
void pausesAndPlaysOnWithSpace(Stage& s) {
  const std::optional<Control> surface = s.driver().waitShowing("videoSurface");
  DRIVE(surface);
  // The pointer over the video brings the transport bar with its play button.
  s.desktop().move(surface->center());
  s.desktop().move(surface->center() + QPoint(20, 10));
  DRIVE(s.driver().waitShowing("Duraklat"));
  DRIVE(s.driver().key("space"));
  DRIVE(s.driver().waitShowing("Oynat"));
  s.screenshot("paused");
  DRIVE(s.driver().key("space"));
  DRIVE(s.driver().waitGone("Oynat"));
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

// The first film's options menu marks it a favourite; the favourites route lists its card.
void favouritesAFilmAndFindsItUnderFavourites(Stage& s) {
  DRIVE(openFilms(s.driver()));
  const std::optional<QString> film = waitFirstCardIn(s.driver(), "posterGrid");
  DRIVE(film);
  DRIVE(s.driver().click(*film + kOptionsSuffix));
  DRIVE(s.driver().waitText("favoriteEntry", "Favorilere ekle"));
  s.screenshot("card-menu");
  DRIVE(s.driver().click("favoriteEntry"));
  DRIVE(s.driver().waitGone("favoriteEntry"));
  DRIVE(s.driver().click("routeButton_favorites"));
  DRIVE(s.driver().waitShowing("routeView_favorites"));
  DRIVE(s.driver().waitShowing(*film, 30000));
  s.screenshot("favourites");
}

// A series card's "İncele" opens its sheet; an episode row plays it, then the player closes.
void opensASeriesAndPlaysAnEpisode(Stage& s) {
  DRIVE(s.driver().click("routeButton_series"));
  DRIVE(s.driver().waitShowing("routeView_series"));
  const std::optional<QString> series = waitFirstCardIn(s.driver(), "posterGrid");
  DRIVE(series);
  DRIVE(chooseFromCardMenu(s.driver(), *series, "İncele"));
  DRIVE(s.driver().waitText("sheetSection", "Dizi", 30000));
  QString episode;
  DRIVE(s.driver().waitFor([&](const LayoutReport& report) {
    for (const Control* control : report.showingWithPrefix(QString())) {
      if (control->name.contains(". sezon, ")) {
        episode = control->name;
        return true;
      }
    }
    return false;
  }, 30000));
  s.screenshot("series-sheet");
  DRIVE(s.driver().click(episode));
  ASSERT_TRUE(waitForVideoFrames(s)) << "no video frames";
  s.screenshot("episode");
  closesThePlayer(s);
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
constexpr const char* kPlayerKeys =
    "a window manager on the test display (bare Xvfb does not make a window full screen) and a "
    "demo film that seeks";
constexpr const char* kCountdown = "a demo episode short enough to play to its end";

const JourneyStep kJourney[] = {
    {"startsAtSignIn", startsAtSignIn},
    {"signsInWithTheDemoAccount", signsInWithTheDemoAccount},
    {"takesHalfPriceAndPaysForAPackage", takesHalfPriceAndPaysForAPackage},
    {"picksAViewer", picksAViewer},
    {"visitsEveryRoute", visitsEveryRoute},
    {"picksACategory", picksACategory},
    {"goesToPageTwo", goesToPageTwo},
    {"searchesAndPlaysADemoTitle", searchesAndPlaysADemoTitle},
    {"pausesAndPlaysOnWithSpace", pausesAndPlaysOnWithSpace},
    {"seeksAndFillsTheScreenWithKeys", nullptr,
     Pending{kPlayerKeys, "on a film, the arrows seek (the elapsed time moves by 10 s) and F11 "
                          "fills the screen and leaves it"}},
    {"closesThePlayer", closesThePlayer},
    {"favouritesAFilmAndFindsItUnderFavourites", favouritesAFilmAndFindsItUnderFavourites},
    {"opensASeriesAndPlaysAnEpisode", opensASeriesAndPlaysAnEpisode},
    {"letsTheNextEpisodeCountdownRun", nullptr,
     Pending{kCountdown, "plays an episode to its end; the next-episode countdown runs out and "
                         "the next episode plays"}},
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
