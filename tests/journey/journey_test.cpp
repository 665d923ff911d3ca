// A person's journey through the real application under Xvfb, against the demo service, with
// real pointer and key events. The steps run in the table's order on one application (and its
// restart); each leaves a picture in the build tree. The test display gets a window manager
// of its own, so the player can fill the screen.

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <memory>
#include <optional>
#include <ostream>

#include "journey/demo_stage.h"
#include "journey/player_view.h"
#include "journey/poster_grid.h"
#include "journey/window_manager.h"

namespace velmora::journey {
namespace {

using Stage = DemoStage;

#define DRIVE(action) ASSERT_TRUE(action) << s.describe()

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

// Once the control has been gone for `stable` ms on end.
bool waitGoneFor(ApplicationDriver& driver, const QString& name, int stable) {
  QElapsedTimer gone;
  return driver
      .waitFor(
          [&](const LayoutReport& report) {
            if (report.showing(name) != nullptr) {
              gone.invalidate();
            } else if (!gone.isValid()) {
              gone.start();
            }
            return gone.isValid() && gone.elapsed() >= stable;
          },
          30000)
      .has_value();
}

// Why the window cannot fill the screen: empty while the journey's window manager runs.
QString noWindowManager;

// F11 fills the screen; Esc, once the controls have hidden, leaves it. The menu's chord
// (Ctrl+Meta+F here) fills it and leaves it again.
void fillsTheScreenAndLeavesItWithKeys(Stage& s) {
  if (!noWindowManager.isEmpty()) GTEST_SKIP() << noWindowManager.toStdString();
  const std::optional<LayoutReport> before = s.driver().waitFor(
      [](const LayoutReport& report) { return report.showing("videoSurface") != nullptr; });
  DRIVE(before);
  const QRect windowed = before->windowArea();
  const auto isWindowed = [&](const LayoutReport& report) {
    return report.windowArea() == windowed;
  };
  DRIVE(s.driver().key("F11"));
  DRIVE(s.driver().waitFor(fillsTheScreen));
  // The picture has the whole screen: the menu bar makes way.
  DRIVE(s.driver().waitGone("menuBar"));
  s.screenshot("full-screen");
  // While the controls show, Esc first hides them; without them it leaves full screen. The
  // window growing under the pointer brings them back once: they are to have stayed away.
  DRIVE(waitGoneFor(s.driver(), "playerControls", 1000));
  DRIVE(s.driver().key("Escape"));
  DRIVE(s.driver().waitFor(isWindowed));
  DRIVE(s.driver().waitShowing("menuBar"));
  DRIVE(s.driver().waitShowing("videoSurface"));
  DRIVE(s.driver().key("ctrl+super+f"));
  DRIVE(s.driver().waitFor(fillsTheScreen));
  DRIVE(s.driver().key("ctrl+super+f"));
  DRIVE(s.driver().waitFor(isWindowed));
  DRIVE(s.driver().waitShowing("videoSurface"));
}

// Tab walks the player's controls to the volume slider "Ses seviyesi"; its arrows turn the
// volume down and up again.
void changesTheVolumeWithTheKeyboard(Stage& s) {
  constexpr const char* kVolume = "Ses seviyesi";
  // The focus scopes around the focused control have the focus too: it is the innermost, the
  // last in the report's order.
  const auto focused = [](const LayoutReport& report) {
    QString name;
    for (const Control* control : report.showingWithPrefix(QString())) {
      if (control->focus) name = control->name;
    }
    return name;
  };
  std::optional<Control> volume;
  QString previous;
  for (int press = 0; press < 20 && !volume; ++press) {
    DRIVE(s.driver().key("Tab"));
    s.driver().waitFor(
        [&](const LayoutReport& report) {
          const QString now = focused(report);
          if (now.isEmpty() || now == previous) return false;
          previous = now;
          if (now == kVolume) volume = *report.showing(kVolume);
          return true;
        },
        3000);
  }
  ASSERT_TRUE(volume) << "Tab never reached the volume slider; "
                      << s.driver().describe().toStdString();
  ASSERT_TRUE(volume->value);
  const double start = *volume->value;
  const auto volumeAt = [&](const std::function<bool(double)>& accept) {
    return s.driver().waitFor(
        [&](const LayoutReport& report) {
          const Control* control = report.showing(kVolume);
          return control != nullptr && control->value && accept(*control->value);
        },
        10000);
  };
  DRIVE(s.driver().key("Left"));
  DRIVE(s.driver().key("Left"));
  DRIVE(s.driver().key("Left"));
  DRIVE(volumeAt([&](double value) { return value <= start - 10; }));
  s.screenshot("volume-down");
  DRIVE(s.driver().key("Right"));
  DRIVE(volumeAt([&](double value) { return value < start && value >= start - 10; }));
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

// The film played before the restart and where it stopped, for the continue-watching shelf.
QString playedFilm;
double filmStoppedAt = 0;

// A film plays from its card; Right seeks 10 s on, Left 10 s back. After a few seconds more the
// player closes, and the place is kept.
void playsAFilmAndSeeksWithTheArrows(Stage& s) {
  DRIVE(openFilms(s.driver()));
  const std::optional<QString> film = waitFirstCardIn(s.driver(), "posterGrid");
  DRIVE(film);
  DRIVE(s.driver().click(*film));
  ASSERT_TRUE(waitForVideoFrames(s)) << "no video frames";
  const std::optional<PlayerClock> start =
      waitPlayerClock(s.driver(), [](const PlayerClock& clock) {
        return clock.duration >= 50 && clock.elapsed >= 1 && clock.elapsed < 20;
      });
  DRIVE(start);
  DRIVE(s.driver().key("Right"));
  DRIVE(waitPlayerClock(
      s.driver(), [&](const PlayerClock& clock) { return clock.elapsed >= start->elapsed + 9; }));
  DRIVE(s.driver().key("Right"));
  const std::optional<PlayerClock> ahead = waitPlayerClock(
      s.driver(), [&](const PlayerClock& clock) { return clock.elapsed >= start->elapsed + 19; });
  DRIVE(ahead);
  s.screenshot("film-seeked");
  DRIVE(s.driver().key("Left"));
  // Back 10 s, and well past the start: the continue-watching step tells a resume from a
  // start from the beginning.
  const std::optional<PlayerClock> later = waitPlayerClock(
      s.driver(), [&](const PlayerClock& clock) { return clock.elapsed <= ahead->elapsed - 6; });
  DRIVE(later);
  playedFilm = *film;
  filmStoppedAt = later->elapsed;
  closesThePlayer(s);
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
  DRIVE(waitPlayerClock(s.driver(), [](const PlayerClock& clock) {
    return clock.duration > 0 && clock.elapsed > 0;
  }));
  s.screenshot("episode");
}

// The demo's episodes last 10 s: at the end the next episode's card counts down, and when it
// has run out the next episode plays.
void letsTheNextEpisodeCountdownRun(Stage& s) {
  const std::optional<Control> next = s.driver().waitShowing("nextEpisodeTitle", 40000);
  DRIVE(next);
  ASSERT_TRUE(next->text && !next->text->isEmpty());
  const std::optional<Control> first = s.driver().waitShowing("countdownText");
  DRIVE(first);
  s.screenshot("countdown");
  // The seconds go down.
  DRIVE(s.driver().waitFor([&](const LayoutReport& report) {
    const Control* now = report.showing("countdownText");
    return now != nullptr && now->text && now->text != first->text;
  }));
  DRIVE(s.driver().waitGone("countdownCard", 30000));
  ASSERT_TRUE(waitForVideoFrames(s)) << "no video frames";
  DRIVE(waitPlayerClock(s.driver(), [](const PlayerClock& clock) { return clock.duration > 0; }));
  DRIVE(s.driver().waitText("playerTitle", *next->text));
  s.screenshot("next-episode");
  closesThePlayer(s);
}

// Home's continue-watching shelf holds the film played before the restart; its card plays it
// on from near where it stopped.
void findsThePositionInContinueWatching(Stage& s) {
  ASSERT_FALSE(playedFilm.isEmpty()) << "no film was played before the restart";
  DRIVE(s.driver().click("routeButton_home"));
  const std::optional<Control> shelf = s.driver().waitShowing("continueWatchingShelf", 30000);
  DRIVE(shelf);
  DRIVE(s.driver().waitFor(
      [&](const LayoutReport& report) {
        const Control* card = report.showing(playedFilm);
        return card != nullptr && shelf->rect.contains(card->rect);
      },
      30000));
  s.screenshot("continue-watching");
  DRIVE(s.driver().clickWithin(playedFilm, "continueWatchingShelf"));
  ASSERT_TRUE(waitForVideoFrames(s)) << "no video frames";
  // Once the engine tells the length, the place is its own (not only the one asked for).
  DRIVE(waitPlayerClock(s.driver(), [](const PlayerClock& clock) {
    return clock.duration > 0 && clock.elapsed >= filmStoppedAt - 3 &&
           clock.elapsed <= filmStoppedAt + 15;
  }));
  s.screenshot("resumed");
  closesThePlayer(s);
}

// The first film's options menu marks it a favourite;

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

struct JourneyStep {
  const char* name;
  void (*run)(Stage&) = nullptr;
};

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
    {"fillsTheScreenAndLeavesItWithKeys", fillsTheScreenAndLeavesItWithKeys},
    {"changesTheVolumeWithTheKeyboard", changesTheVolumeWithTheKeyboard},
    {"closesThePlayer", closesThePlayer},
    {"playsAFilmAndSeeksWithTheArrows", playsAFilmAndSeeksWithTheArrows},
    {"favouritesAFilmAndFindsItUnderFavourites", favouritesAFilmAndFindsItUnderFavourites},
    {"opensASeriesAndPlaysAnEpisode", opensASeriesAndPlaysAnEpisode},
    {"letsTheNextEpisodeCountdownRun", letsTheNextEpisodeCountdownRun},
    {"checksForUpdates", checksForUpdates},
    {"restartsWithTheSessionRestored", restartsWithTheSessionRestored},
    {"findsThePositionInContinueWatching", findsThePositionInContinueWatching},
    {"renamesTheViewer", renamesTheViewer},
    {"signsOut", signsOut},
};

void PrintTo(const JourneyStep& step, std::ostream* out) { *out << step.name; }

class Journey : public ::testing::TestWithParam<JourneyStep> {
 protected:
  static void SetUpTestSuite() {
    // Before the application's first window, so that window is managed from the start.
    windowManager_ = std::make_unique<WindowManager>();
    if (!windowManager_->start(&noWindowManager)) windowManager_.reset();
    stage_ = std::make_unique<Stage>(QString());
    if (!stage_->prepare(&setUpFailure_)) stage_.reset();
  }
  static void TearDownTestSuite() {
    stage_.reset();
    windowManager_.reset();
  }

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
  static inline std::unique_ptr<WindowManager> windowManager_;
  static inline std::unique_ptr<Stage> stage_;
  static inline QString setUpFailure_;
  static inline QString broken_;
};

TEST_P(Journey, Step) {
  GetParam().run(stage());
}

std::string stepName(const ::testing::TestParamInfo<JourneyStep>& info) {
  return QStringLiteral("%1_%2").arg(info.index + 1, 2, 10, QLatin1Char('0')).arg(info.param.name)
      .toStdString();
}

INSTANTIATE_TEST_SUITE_P(Demo, Journey, ::testing::ValuesIn(kJourney), stepName);

}  // namespace
}  // namespace velmora::journey
