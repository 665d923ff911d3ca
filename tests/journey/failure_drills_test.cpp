// Failure drills on the real application under Xvfb: what a person meets when the machine or
// the service misbehaves. Nothing crashes and nothing the person saved is lost. Each drill
// has its own demo service and home; the service's drill switches make it misbehave.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "journey/demo_stage.h"
#include "journey/poster_grid.h"

namespace velmora::journey {
namespace {

#define DRIVE(action) ASSERT_TRUE(action) << stage_.describe()

class FailureDrill : public ::testing::Test {
 protected:
  FailureDrill()
      : stage_(QString::fromStdString(
            std::string("drill-") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-")) {}

  void SetUp() override {
    QString why;
    if (!stage_.prepare(&why, {"--drill-switches"})) GTEST_SKIP() << why.toStdString();
  }

  // Signs the demo account in through the screens and answers the welcome offer.
  void signIn() {
    ASSERT_TRUE(signInWithPassword(stage_.driver()));
    DRIVE(stage_.driver().click("Denemeyi başlat", 30000));
    DRIVE(stage_.driver().waitShowing("navigationShell", 30000));
  }

  // The films route once its grid shows a card; that card's title.
  std::optional<QString> openFilms() {
    ApplicationDriver& driver = stage_.driver();
    if (!driver.click("routeButton_movies") || !driver.waitShowing("routeView_movies")) return {};
    return waitFirstCard();
  }

  // The title of the grid's first card once one shows.
  std::optional<QString> waitFirstCard() {
    ApplicationDriver& driver = stage_.driver();
    QString title;
    const bool found = driver
                           .waitFor([&](const LayoutReport& report) {
                             title = firstCardIn(report, "posterGrid");
                             return !title.isEmpty();
                           },
                                    30000)
                           .has_value();
    return found ? std::optional(title) : std::nullopt;
  }

  // Waits for video frames: the picture is no longer black in the middle.
  bool waitForVideoFrames() {
    const std::optional<Control> surface = stage_.driver().waitShowing("videoSurface", 30000);
    return surface && waitUntil([&] {
             return stage_.desktop().colorAt(surface->center()).lightness() > 16;
           }, 30000);
  }

  // The player's elapsed time in seconds, the pointer moved over the video so its transport
  // bar shows; -1 while it does not.
  int elapsedSeconds() {
    const std::optional<Control> surface = stage_.driver().waitShowing("videoSurface", 1000);
    if (!surface) return -1;
    wiggle_ = !wiggle_;
    stage_.desktop().move(surface->center() + QPoint(wiggle_ ? 20 : -20, 10));
    const std::optional<Control> label = stage_.driver().waitShowing("elapsedLabel", 250);
    if (!label || !label->text) return -1;
    const QStringList parts = label->text->split(':');
    int seconds = 0;
    for (const QString& part : parts) {
      bool ok = false;
      seconds = seconds * 60 + part.toInt(&ok);
      if (!ok) return -1;
    }
    return seconds;
  }

  DemoStage stage_;
  bool wiggle_ = false;
};

// Without a cache folder the application keeps its caches in memory: it signs in, loads and
// shows every route with its posters, quits cleanly and restores the session at its next start.
TEST_F(FailureDrill, CacheFolderNotWritable) {
  ASSERT_TRUE(stage_.home().blockCacheFolder());
  ASSERT_TRUE(stage_.startApplication());
  ASSERT_NO_FATAL_FAILURE(signIn());
  for (const QString route : {"movies", "series", "live", "home"}) {
    DRIVE(stage_.driver().click("routeButton_" + route));
    DRIVE(stage_.driver().waitShowing("routeView_" + route));
  }
  stage_.screenshot("running");
  DRIVE(openFilms());
  DRIVE(stage_.driver().waitFor(
      [](const LayoutReport& report) { return placeholdersIn(report, "posterGrid") == 0; },
      30000));
  ASSERT_TRUE(stage_.quit());
  ASSERT_TRUE(stage_.startApplication());
  DRIVE(stage_.driver().waitShowing("navigationShell", 30000));
  EXPECT_TRUE(stage_.quit());
}

// The service is down when the person signs in: the screen says so, and the same button
// signs in once the service is back.
TEST_F(FailureDrill, ServiceDownAtSignInThenBack) {
  ASSERT_TRUE(stage_.service().goOffline());
  ASSERT_TRUE(stage_.startApplication());
  ASSERT_TRUE(signInWithPassword(stage_.driver()));
  const std::optional<Control> error = stage_.driver().waitShowing("accessErrorText", 60000);
  DRIVE(error);
  EXPECT_FALSE(error->text.value_or("").isEmpty());
  stage_.screenshot("error");

  ASSERT_TRUE(stage_.service().goOnline());
  DRIVE(stage_.driver().click("Giriş yap"));
  DRIVE(stage_.driver().waitShowing("routeView_welcome", 30000));
  stage_.screenshot("recovered");
}

// The service is down when a saved session starts: the session is kept (the reload panel
// offers it, nothing asks for the password again) and loads once the service is back.
TEST_F(FailureDrill, ServiceDownAtRestoreThenBack) {
  ASSERT_TRUE(stage_.startApplication());
  ASSERT_NO_FATAL_FAILURE(signIn());
  ASSERT_TRUE(stage_.quit());

  ASSERT_TRUE(stage_.service().goOffline());
  ASSERT_TRUE(stage_.startApplication());
  DRIVE(stage_.driver().waitShowing("Hesabımı yükle", 60000));
  stage_.screenshot("offline");

  ASSERT_TRUE(stage_.service().goOnline());
  DRIVE(stage_.driver().click("Hesabımı yükle"));
  // A click the window system lost is told apart from a reload that went wrong by the
  // application's log, which names each sign-in step it begins: only the first is tried again.
  if (!stage_.driver().waitShowing("navigationShell", 10000) &&
      !stage_.application()->errorOutput().contains("A sign-in step begins")) {
    std::fprintf(stderr, "the click on \"Hesabımı yükle\" began no step: clicked again\n");
    DRIVE(stage_.driver().click("Hesabımı yükle"));
  }
  DRIVE(stage_.driver().waitShowing("navigationShell", 30000));
  stage_.screenshot("recovered");
  EXPECT_TRUE(stage_.quit());
}

// Quitting while a saved session's catalogues are still on their way (the panel holds its
// answers): the application ends promptly and cleanly, whether its window closes at the first
// frame or the menu's shortcut quits it, each time.
TEST_F(FailureDrill, QuitWhileTheCataloguesLoad) {
  ASSERT_TRUE(stage_.startApplication());
  ASSERT_NO_FATAL_FAILURE(signIn());
  ASSERT_TRUE(stage_.quit());
  ASSERT_TRUE(stage_.service().drill("panel-delay 30000"));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    QElapsedTimer quitting;
    ASSERT_TRUE(stage_.startApplication({"--quit-after-first-frame"}));
    const std::optional<int> code = stage_.application()->waitForExit(20000);
    ASSERT_TRUE(code) << "no clean exit: " << stage_.application()->errorOutput().toStdString();
    EXPECT_EQ(*code, 0);

    ASSERT_TRUE(stage_.startApplication());
    DRIVE(stage_.driver().waitShowing("navigationShell", 30000));
    quitting.start();
    ASSERT_TRUE(stage_.quit());
    // Well before the held answers would have come.
    EXPECT_LT(quitting.elapsed(), 10000);
  }
}

// The service goes off while the catalogues load for the first time: the screen says why,
// and its retry loads them once the service is back. Later, with the service off again, a
// refresh on favourites says so too and keeps the favourite saved before.
TEST_F(FailureDrill, ServiceStopsWhileARouteLoads) {
  // The panel holds its answers, so the service stops in the middle of the load.
  ASSERT_TRUE(stage_.service().drill("panel-delay 30000"));
  ASSERT_TRUE(stage_.startApplication());
  ASSERT_NO_FATAL_FAILURE(signIn());
  DRIVE(stage_.driver().click("routeButton_movies"));
  DRIVE(stage_.driver().waitShowing("loadingState"));
  ASSERT_TRUE(stage_.service().goOffline());
  std::optional<Control> error = stage_.driver().waitShowing("errorBannerText", 60000);
  DRIVE(error);
  EXPECT_FALSE(error->text.value_or("").isEmpty());
  stage_.screenshot("error");

  ASSERT_TRUE(stage_.service().drill("panel-delay 0"));
  ASSERT_TRUE(stage_.service().goOnline());
  DRIVE(stage_.driver().click("retryButton"));
  const std::optional<QString> film = waitFirstCard();
  DRIVE(film);
  // The failure is over: its text goes with it.
  DRIVE(stage_.driver().waitGone("errorBanner", 10000));
  stage_.screenshot("recovered");
  DRIVE(stage_.driver().click(*film + kOptionsSuffix));
  DRIVE(stage_.driver().waitText("favoriteEntry", "Favorilere ekle"));
  DRIVE(stage_.driver().click("favoriteEntry"));
  DRIVE(stage_.driver().waitGone("favoriteEntry"));
  DRIVE(stage_.driver().click("routeButton_favorites"));
  DRIVE(stage_.driver().waitShowing(*film, 30000));

  ASSERT_TRUE(stage_.service().goOffline());
  DRIVE(stage_.driver().click("refreshButton"));
  error = stage_.driver().waitShowing("errorBannerText", 60000);
  DRIVE(error);
  EXPECT_FALSE(error->text.value_or("").isEmpty());
  EXPECT_TRUE(stage_.driver().waitShowing(*film, 5000)) << "the favourite went with the failure";
  stage_.screenshot("favourites-offline");
  ASSERT_TRUE(stage_.service().goOnline());
  DRIVE(stage_.driver().click("retryButton"));
  DRIVE(stage_.driver().waitGone("errorBanner", 30000));
  DRIVE(stage_.driver().waitShowing(*film, 30000));
  EXPECT_TRUE(stage_.quit());
}

// A film whose stream answers 404: after the player's own retries its error overlay says so,
// and its "Tekrar dene" plays once the stream is served.
TEST_F(FailureDrill, StreamAnswers404) {
  ASSERT_TRUE(stage_.service().drill("film-stream not-found"));
  ASSERT_TRUE(stage_.startApplication());
  ASSERT_NO_FATAL_FAILURE(signIn());
  const std::optional<QString> film = openFilms();
  DRIVE(film);
  DRIVE(stage_.driver().click(*film));
  const std::optional<Control> error = stage_.driver().waitShowing("errorText", 90000);
  DRIVE(error);
  EXPECT_EQ(error->text.value_or("").toStdString(),
            "Yayın açılamadı. Bağlantını kontrol edip tekrar deneyebilirsin.");
  stage_.screenshot("error");

  ASSERT_TRUE(stage_.service().drill("film-stream served"));
  DRIVE(stage_.driver().click("Tekrar dene"));
  DRIVE(stage_.driver().waitGone("errorOverlay"));
  ASSERT_TRUE(waitForVideoFrames()) << "no video frames after the retry";
  DRIVE(stage_.driver().waitGone("openingSpinner", 30000));
  stage_.screenshot("recovered");
  EXPECT_TRUE(stage_.quit());
}

// A film whose stream goes silent halfway: the player notices by itself, reopens it where the
// picture stopped and plays on once the stream flows again.
TEST_F(FailureDrill, StreamStalls) {
  ASSERT_TRUE(stage_.service().drill("film-stream stall 50"));
  ASSERT_TRUE(stage_.startApplication());
  ASSERT_NO_FATAL_FAILURE(signIn());
  const std::optional<QString> film = openFilms();
  DRIVE(film);
  DRIVE(stage_.driver().click(*film));
  ASSERT_TRUE(waitForVideoFrames()) << "no video frames";

  // Stalled: the elapsed time stands still for three seconds.
  int stalledAt = -1;
  QElapsedTimer still;
  ASSERT_TRUE(waitUntil([&] {
    const int now = elapsedSeconds();
    if (now != stalledAt) {
      stalledAt = now;
      still.start();
    }
    return now > 0 && still.elapsed() >= 3000;
  }, 40000)) << "the film never stood still";
  stage_.screenshot("stalled");

  ASSERT_TRUE(stage_.service().drill("film-stream served"));
  int lowest = stalledAt;
  int latest = stalledAt;
  ASSERT_TRUE(waitUntil([&] {
    const int now = elapsedSeconds();
    if (now < 0) return false;
    lowest = std::min(lowest, now);
    latest = now;
    return now > stalledAt;
  }, 60000)) << "the film did not play on after the stall at " << stalledAt << " s";
  // It went on from about where it stood, not from the start.
  EXPECT_GE(lowest, stalledAt - 2) << "played on from " << lowest << " s after " << stalledAt;
  EXPECT_FALSE(stage_.driver().waitShowing("errorOverlay", 1000));
  stage_.screenshot("recovered");
  std::printf("the film stalled at %d s and played on at %d s\n", stalledAt, latest);
  EXPECT_TRUE(stage_.quit());
}

// Posters that take seconds each: the grid shows its placeholders at once, scrolls and opens
// a card's menu meanwhile, and the posters fill in later.
TEST_F(FailureDrill, ArtworkHostAnswersSlowly) {
  ASSERT_TRUE(stage_.service().drill("artwork-delay 4000"));
  ASSERT_TRUE(stage_.startApplication());
  ASSERT_NO_FATAL_FAILURE(signIn());
  const std::optional<QString> film = openFilms();
  DRIVE(film);
  DRIVE(stage_.driver().waitFor(
      [](const LayoutReport& report) { return placeholdersIn(report, "posterGrid") > 0; }));
  stage_.screenshot("placeholders");

  const std::optional<Control> grid = stage_.driver().waitShowing("posterGrid");
  DRIVE(grid);
  QElapsedTimer answered;
  answered.start();
  ASSERT_TRUE(stage_.desktop().scroll(grid->center(), 3));
  ASSERT_TRUE(stage_.desktop().scroll(grid->center(), -3));
  DRIVE(stage_.driver().click(*film + kOptionsSuffix, 3000));
  DRIVE(stage_.driver().waitShowing("favoriteEntry", 3000));
  // The posters are still on their way while the grid answers.
  EXPECT_LT(answered.elapsed(), 4000);
  DRIVE(stage_.driver().key("Escape"));
  DRIVE(stage_.driver().waitGone("favoriteEntry"));

  DRIVE(stage_.driver().waitFor(
      [](const LayoutReport& report) { return placeholdersIn(report, "posterGrid") == 0; },
      60000));
  stage_.screenshot("filled");
  EXPECT_TRUE(stage_.quit());
}

}  // namespace
}  // namespace velmora::journey
