/*
 * Runs the main window against its store: a test puts a session, playback or notice into the store
 * or triggers a named command, lets the window settle, then reads items by object name, their
 * properties and grabbed pixels. Each window test starts without a session and applies one itself
 * when it needs the navigation shell, which takes the sign-in screen's place. The test of that
 * change watches single frames and turns the event loop itself, because settling would skip the
 * states in between. The last tests need no window: they check the resource lookup against
 * temporary folders and the trial countdown's text against a table.
 */
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include "app/components/resource_lookup.h"
#include "app/components/resources.h"
#include "app/components/trial_countdown_text.h"
#include "core/model/trial_countdown.h"
#include "ui_fixture.h"

namespace velmora::testing {
namespace {

// Fills just the account and scope fields these tests depend on. The scope is the same string the
// playback test gives its request, so the two have to change together.
SessionState sessionWith(std::string packageTitle, bool trial) {
  SessionState session;
  session.account.id = "account-1";
  session.account.packageTitle = std::move(packageTitle);
  session.account.trial = trial;
  session.account.canPlay = true;
  session.sourceScope = "account-1:v1";
  return session;
}

// Pixels near `color` inside `area` of `image`.
int countNear(const QImage& image, const QRect& area, QColor color, int tolerance = 24) {
  // The area is cut to the image first, so a frame reaching past the edge reads no pixel outside
  // it. An area wholly outside leaves an empty rectangle, whose bottom lies above its top: the
  // loops don't run and the count is 0.
  int count = 0;
  const QRect clipped = area.intersected(image.rect());
  // QRect's bottom and right are the last row and column inside it, hence <=: ten rows from 0 end
  // at 9.
  for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
    for (int x = clipped.left(); x <= clipped.right(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      // Each channel is judged on its own. For red 249 and a tolerance of 24, a pixel with red 225
      // passes and one with 224 fails, however well its green and blue match.
      if (std::abs(pixel.red() - color.red()) <= tolerance &&
          std::abs(pixel.green() - color.green()) <= tolerance &&
          std::abs(pixel.blue() - color.blue()) <= tolerance) {
        ++count;
      }
    }
  }
  return count;
}

// A missing item answers "?", so the comparison fails with a readable value where reading a null
// item would crash the run.
QString textOf(QQuickItem* item) {
  return item != nullptr ? item->property("text").toString() : "?";
}

// Each test starts signed out on the home route, as a fresh start does.
class RootViewTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // Runs ahead of the base set-up, so that set-up already meets a store without a session. The
    // store therefore has to be usable before it.
    signOutStore(true);
    MainWindowTest::SetUp();
  }
};

TEST_F(RootViewTest, WithoutSessionShowsSignInWithTheLogoAndDisabledRouteCommands) {
  QQuickItem* signIn = item("routeView_login");
  ASSERT_NE(signIn, nullptr);
  EXPECT_TRUE(signIn->isVisible());
  // The shell must not be found at all, which is stricter than being hidden behind the sign-in
  // screen.
  EXPECT_EQ(item("navigationShell"), nullptr);

  // The logo is read beside the GUI thread, so it may come a few frames after the screen.
  QQuickItem* logo = find(signIn, "brandLogoImage");
  ASSERT_NE(logo, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return logo->isVisible(); }, 5000))
      << "the build's logo was not found";
  // The grab is in device pixels: at a pixel ratio of 2, a window 1280 wide gives an image 2560
  // wide.
  const QImage shot = grab(nullptr, "root-view-signed-out");
  EXPECT_EQ(shot.size(), window_->size() * window_->devicePixelRatio());
  // The page background, then the logo: its red badge and its light wordmark.
  EXPECT_EQ(shot.pixelColor(shot.width() - 5, shot.height() - 5), QColor(16, 15, 17));
  const QRect area = frame(logo);
  // The threshold grows with the logo's frame: at 300 by 90 pixels more than 900 must match. The
  // badge gets a tolerance of 40 in place of the default 24.
  EXPECT_GT(countNear(shot, area, QColor(230, 60, 78), 40), area.width() * area.height() / 30);
  EXPECT_GT(countNear(shot, area, QColor(249, 246, 243)), area.width() * area.height() / 30);

  for (const char* name : {"searchAction", "routeAction_home", "routeAction_movies",
                           "routeAction_account", "reloadAction"}) {
    QObject* action = window_->findChild<QObject*>(name);
    ASSERT_NE(action, nullptr) << name;
    EXPECT_FALSE(action->property("enabled").toBool()) << name;
  }
  // Support is the exception among the commands checked here: it has to work before anyone has
  // signed in.
  QObject* support = window_->findChild<QObject*>("supportAction");
  ASSERT_NE(support, nullptr);
  EXPECT_TRUE(support->property("enabled").toBool());
}

TEST_F(RootViewTest, WindowOpensAt1280By800AndKeepsItsMinimum) {
  // The window's height includes the menu bar, so the bar is taken off to compare the content
  // alone. With a bar of 30 the window would be 830 high and its minimum 650.
  const int bar = item("menuBar")->height();
  EXPECT_EQ(window_->width(), 1280);
  EXPECT_EQ(window_->height() - bar, 800);
  EXPECT_EQ(window_->minimumWidth(), 900);
  EXPECT_EQ(window_->minimumHeight() - bar, 620);
}

TEST_F(RootViewTest, ShellShowsEveryRouteWithItsTitleAndFollowsTheStore) {
  // Applying a session is all it takes to get the shell; nothing on the sign-in screen is pressed.
  store().apply(sessionWith("Premium Paket", false));
  settle();
  QQuickItem* shell = item("navigationShell");
  ASSERT_NE(shell, nullptr);

  const std::vector<std::pair<QString, QString>> routes = {
      {"home", "Ana Sayfa"}, {"live", "Canlı TV"},       {"movies", "Filmler"},
      {"series", "Diziler"}, {"favorites", "Favoriler"}, {"account", "Hesabım"}};
  const QImage shot = grab(nullptr, "navigation-shell-home");
  for (const auto& [route, title] : routes) {
    QQuickItem* label = find(shell, "routeTitle_" + route);
    ASSERT_NE(label, nullptr) << route.toStdString();
    EXPECT_EQ(textOf(label), title);
    EXPECT_TRUE(label->isVisible());
    // The title is drawn: light text pixels inside its frame.
    EXPECT_GT(countNear(shot, frame(label), QColor(184, 177, 182), 60), 10) << route.toStdString();
  }
  // The subtitle repeats the session's package title. As the account is no trial, the banner
  // exists but stays hidden.
  EXPECT_EQ(textOf(find(shell, "routeSubtitle_account")), "Premium Paket");
  EXPECT_EQ(find(shell, "trialBanner")->isVisible(), false);
  EXPECT_FALSE(find(shell, "fixtureBadge")->isVisible());

  // The home page, then the live page after the menu's command.
  ASSERT_NE(find(shell, "routeView_home"), nullptr);
  EXPECT_EQ(find(shell, "routeView_home")->property("title").toString(), "Ana Sayfa");
  for (const char* name : {"searchAction", "routeAction_account", "reloadAction"}) {
    EXPECT_TRUE(window_->findChild<QObject*>(name)->property("enabled").toBool()) << name;
  }
  QObject* live = window_->findChild<QObject*>("routeAction_live");
  // A disabled Action ignores trigger, so this is asserted first; otherwise the failure would look
  // like a broken route change.
  ASSERT_TRUE(live->property("enabled").toBool());
  QMetaObject::invokeMethod(live, "trigger");
  settle();
  EXPECT_EQ(store().route(), AppRoute::live);
  ASSERT_NE(find(shell, "routeView_live"), nullptr);
  EXPECT_EQ(find(shell, "routeView_live")->property("title").toString(), "Canlı TV");

  // The content menu drops down from the menu bar with its commands enabled.
  QObject* menu = window_->findChild<QObject*>("contentMenu");
  ASSERT_NE(menu, nullptr);
  QMetaObject::invokeMethod(menu, "open");
  settle(300);
  EXPECT_TRUE(menu->property("visible").toBool());
  grab(nullptr, "content-menu");
  QMetaObject::invokeMethod(menu, "close");
  settle(300);

  // The selected entry has the raised fill, the others the sidebar's.
  const QImage after = grab(nullptr, "navigation-shell-live");
  const QRect selected = frame(find(shell, "routeButton_live"));
  const QRect other = frame(find(shell, "routeButton_series"));
  // The colours are compared exactly, so the sampled point has to lie on plain fill: six pixels in
  // from the entry's right edge, at half its height.
  EXPECT_EQ(after.pixelColor(selected.right() - 6, selected.center().y()), QColor(40, 37, 41));
  EXPECT_EQ(after.pixelColor(other.right() - 6, other.center().y()), QColor(21, 19, 22));
}

// The values of the QML Loader's status. Its fourth value, Error, is 3 and has no constant here,
// so a loader that failed matches none of these and a wait for one of them runs into its time
// limit.
constexpr int kLoaderNull = 0;
constexpr int kLoaderReady = 1;
constexpr int kLoaderLoading = 2;

// The loader is read without a null check; callers assert that it was found first.
int statusOf(QQuickItem* loader) {
  return loader->property("status").toInt();
}

// Turns the event loop until `done`, at most five seconds; whether it came.
template <typename Done>
bool turnUntil(Done done) {
  // The condition is asked before each turn, so if it already holds no event is processed. Each
  // turn handles events for about a millisecond, which lets a caller catch a state that lasts only
  // briefly.
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  // Asked once more after the loop, so a condition that comes true in the very last turn still
  // counts. A condition with side effects runs them this extra time too.
  return done();
}

TEST_F(RootViewTest, SignInScreenStaysUntilTheShellIsWholeAndNoFrameBetweenIsBlank) {
  QQuickItem* shellScreen = item("shellScreen");
  ASSERT_NE(shellScreen, nullptr);
  // What each frame shows, read on this thread just before the frame takes the scene.
  struct Seen {
    bool signIn;
    bool shell;
    int shellStatus;
  };
  std::vector<Seen> frames;
  // Connected before the session is applied, so the first frame after the change is recorded as
  // well.
  const QMetaObject::Connection watch =
      QObject::connect(window_, &QQuickWindow::afterAnimating, window_, [&] {
        QQuickItem* signIn = item("routeView_login");
        frames.push_back({signIn != nullptr && signIn->isVisible(), shellScreen->isVisible(),
                          statusOf(shellScreen)});
      });
  store().apply(sessionWith("Premium Paket", false));
  // A frame asked for at every turn: the build's slices each have one between them.
  int turnsWhileBuilt = 0;
  QElapsedTimer building;
  building.start();
  // Stays -1 until a turn finds the loader ready; the check for a negative value keeps the first
  // such time and ignores later turns.
  qint64 builtAfterMs = -1;
  const bool shown = turnUntil([&] {
    window_->requestUpdate();
    const int status = statusOf(shellScreen);
    if (status == kLoaderLoading) ++turnsWhileBuilt;
    if (status == kLoaderReady && builtAfterMs < 0) builtAfterMs = building.elapsed();
    // Both halves are needed: the shell may be visible while the sign-in screen still exists, and
    // the change is over only when that is gone.
    return shellScreen->isVisible() && item("routeView_login") == nullptr;
  });
  settle();
  // Cut before the next assertion, which may leave the function: the lambda refers to the vector
  // on this stack, and a frame drawn after the return would write into a vector that no longer
  // exists.
  QObject::disconnect(watch);
  ASSERT_TRUE(shown);
  ASSERT_NE(item("navigationShell"), nullptr);

  int whileBuilt = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const Seen& seen = frames[i];
    // Both screens showing in one frame is allowed; neither showing is the blank frame this looks
    // for.
    EXPECT_TRUE(seen.signIn || seen.shell) << "frame " << i << " shows neither screen";
    // Reads as "if the shell shows, it is ready": a frame without the shell passes whatever the
    // loader's status.
    EXPECT_TRUE(!seen.shell || seen.shellStatus == kLoaderReady)
        << "frame " << i << " shows the shell half built";
    if (seen.shellStatus == kLoaderLoading) ++whileBuilt;
  }
  // The shell was built with the event loop turning; one that took several frame intervals
  // had frames drawn meanwhile (a quick one may fit between two frames).
  EXPECT_GT(turnsWhileBuilt, 0);
  // At 60 frames a second, 100 ms is about six frames, enough for at least one to fall inside the
  // build.
  if (builtAfterMs > 100) {
    EXPECT_GT(whileBuilt, 0) << "built in " << builtAfterMs << " ms";
  }
  EXPECT_TRUE(frames.back().shell);
}

TEST_F(RootViewTest, SignOutWhileTheShellIsBuiltLeavesNoShellBehind) {
  QQuickItem* shellScreen = item("shellScreen");
  ASSERT_NE(shellScreen, nullptr);
  store().apply(sessionWith("Premium Paket", false));
  // The sign-out has to land in the middle of the build. This returns on the first turn that finds
  // the loader loading, where settling could let the build run to its end.
  ASSERT_TRUE(turnUntil([&] { return statusOf(shellScreen) == kLoaderLoading; }));
  signOutStore();
  settle(300);
  EXPECT_EQ(item("navigationShell"), nullptr);
  // Null means the loader holds nothing and builds nothing, so a shell finished late can't appear
  // over the sign-in screen.
  EXPECT_EQ(statusOf(shellScreen), kLoaderNull);
  EXPECT_FALSE(shellScreen->isVisible());
  ASSERT_NE(item("routeView_login"), nullptr);
  EXPECT_TRUE(item("routeView_login")->isVisible());

  // The next session's shell is built whole and shown.
  store().apply(sessionWith("Premium Paket", false));
  settle(300);
  ASSERT_NE(item("navigationShell"), nullptr);
  EXPECT_TRUE(item("navigationShell")->isVisible());
  EXPECT_EQ(item("routeView_login"), nullptr);
}

// The move enters one entry and leaves another at once. Were the leaving entry to clear the
// hovered route after the new one had set it, the property would end up empty with the pointer on
// an entry.
TEST_F(RootViewTest, PointerMovingFromOneRouteStraightOntoTheNextKeepsTheNextHovered) {
  store().apply(sessionWith("Premium", false));
  settle();
  QQuickItem* shell = item("navigationShell");
  ASSERT_NE(shell, nullptr);
  const auto moveTo = [&](const QString& name) {
    const QPointF point = frame(item(name)).center();
    // One event at the target's centre, with no points on the way, so the pointer never rests
    // between two entries.
    QMouseEvent move(QEvent::MouseMove, point, point, window_->mapToGlobal(point), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window_, &move);
    settle();
  };
  moveTo("routeButton_live");
  EXPECT_EQ(shell->property("hoveredRoute").toString(), "live");
  moveTo("routeButton_movies");
  EXPECT_EQ(shell->property("hoveredRoute").toString(), "movies");
  // The hovered entry has the surface fill; the selected one keeps the raised fill.
  const QImage shot = grab();
  const QRect movies = frame(item("routeButton_movies"));
  const QRect live = frame(item("routeButton_live"));
  EXPECT_EQ(shot.pixelColor(movies.right() - 6, movies.center().y()), QColor(28, 26, 29));
  EXPECT_EQ(shot.pixelColor(live.right() - 6, live.center().y()), QColor(21, 19, 22));
  // Home is both selected and hovered here, and the raised fill of the selection wins over the
  // hover's.
  moveTo("routeButton_home");
  const QRect home = frame(item("routeButton_home"));
  EXPECT_EQ(grab().pixelColor(home.right() - 6, home.center().y()), QColor(40, 37, 41));
  // The main column is no route entry, so moving there has to empty the hovered route.
  moveTo("mainColumn");
  EXPECT_EQ(shell->property("hoveredRoute").toString(), "");
}

TEST_F(RootViewTest, TrialAccountShowsTheBannerAndSidebarNarrowsBelow1060Points) {
  SessionState trial = sessionWith("", true);
  // 3725 seconds are 1 hour, 2 minutes and 5 seconds. The countdown runs from now, so the check
  // below leaves the last digit open: 01:02:05 down to 01:02:00 all pass.
  trial.account.trialCountdown = {TrialCountdown::Status::active, 3725, TrialMonotonicClock::now()};
  store().apply(trial);
  settle();
  EXPECT_EQ(textOf(item("routeSubtitle_account")), "Deneme hesabı");
  ASSERT_TRUE(item("trialBanner")->isVisible());
  EXPECT_TRUE(textOf(item("trialCountdownLabel")).startsWith("Deneme · 01:02:0"));
  EXPECT_EQ(item("routeButton_account")->height(), 52);
  EXPECT_EQ(item("routeButton_home")->height(), 39);

  struct Case {
    int width;
    double sidebar;
    double logo;
  };
  // 1059 and 1060 lie on either side of the switch, so a limit off by one shows. The logo's height
  // follows its width: 118 gives 31.86 and 141 gives 38.07.
  for (const Case& c : {Case{1059, 162, 118}, Case{1060, 196, 141}, Case{1280, 196, 141}}) {
    window_->setWidth(c.width);
    grab(nullptr, QString("navigation-shell-trial-%1").arg(c.width));
    EXPECT_EQ(item("sidebar")->width(), c.sidebar) << c.width;
    QQuickItem* logo = find(item("sidebar"), "brandLogo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->width(), c.logo) << c.width;
    // Layouts align sizes to whole pixels.
    EXPECT_NEAR(logo->height(), c.logo * 0.27, 1.0) << c.width;
  }
}

TEST_F(RootViewTest, SearchCommandOpensTheSearchSheetAndClosingItClearsTheFlag) {
  store().apply(sessionWith("Premium", false));
  settle();
  QMetaObject::invokeMethod(window_->findChild<QObject*>("searchAction"), "trigger");
  settle();
  EXPECT_TRUE(store().showSearch());
  QObject* sheet = window_->findChild<QObject*>("searchSheet");
  ASSERT_NE(sheet, nullptr);
  // A popup is visible from the start of its opening but opened only at its end, so either one
  // counts.
  EXPECT_TRUE(sheet->property("opened").toBool() || sheet->property("visible").toBool());
  QMetaObject::invokeMethod(sheet, "close");
  settle(400);
  // Closing has to travel back from the sheet to the store. A flag left set could not go from
  // false to true again, and the next opening would have no change to react to.
  EXPECT_FALSE(store().showSearch());
  // And it opens again: the store's flag stays in charge.
  store().setShowSearch(true);
  settle();
  EXPECT_TRUE(sheet->property("visible").toBool());
}

TEST_F(RootViewTest, PlaybackCoversTheShellAndTakesItsInputAway) {
  store().apply(sessionWith("Premium", false));
  settle();
  QQuickItem* shell = item("navigationShell");
  ASSERT_NE(shell, nullptr);
  EXPECT_TRUE(shell->isEnabled());
  EXPECT_FALSE(item("playerLayer")->isVisible());

  CatalogItem channel;
  channel.id = "1001";
  channel.title = "TRT 1";
  store().setPlayback(PlaybackRequest(channel, "http://127.0.0.1:1/live/a/b/1001.ts", 0, 0,
                                      std::nullopt, "account-1:v1"));
  settle();
  EXPECT_TRUE(item("playerLayer")->isVisible());
  // Disabling an item also disables its children, so no entry in the shell takes keys or clicks
  // while the player covers it.
  EXPECT_FALSE(shell->isEnabled());
  EXPECT_EQ(grab().pixelColor(window_->width() / 2, 80), QColor(Qt::black));

  store().setPlayback(std::nullopt);
  grab(nullptr, "after-playback");
  EXPECT_FALSE(item("playerLayer")->isVisible());
  EXPECT_TRUE(shell->isEnabled());
}

TEST_F(RootViewTest, NoticeAlertShowsTheTextAndItsButtonClearsIt) {
  // No session is applied, so the alert has to work over the sign-in screen too.
  store().setNotice("Erişim süren sona erdi.");
  settle(300);
  QObject* alert = window_->findChild<QObject*>("noticeAlert");
  ASSERT_NE(alert, nullptr);
  EXPECT_TRUE(alert->property("visible").toBool());
  grab(nullptr, "notice-alert");
  QMetaObject::invokeMethod(alert, "close");
  settle(400);
  EXPECT_FALSE(store().notice().has_value());
  EXPECT_FALSE(alert->property("visible").toBool());
}

TEST_F(RootViewTest, SupportCommandOpensTheContactPage) {
  // The list gathers the URLs the application asked to open; it is emptied so that the count below
  // covers this command alone.
  objects().opened.clear();
  QMetaObject::invokeMethod(window_->findChild<QObject*>("supportAction"), "trigger");
  ASSERT_EQ(objects().opened.size(), 1u);
  EXPECT_EQ(objects().opened.front().toString(), "https://velmora.tv/iletisim");
}

TEST_F(RootViewTest, SettingsWindowRendersItsSectionsAndStoresTheSoundChoice) {
  QMetaObject::invokeMethod(window_->findChild<QObject*>("settingsAction"), "trigger");
  settle();
  auto* settings = window_->findChild<QQuickWindow*>("settingsWindow");
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(settings->isVisible());
  EXPECT_EQ(settings->size(), QSize(450, 396));

  QQuickItem* view = settings->findChild<QQuickItem*>("settingsView");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->findChild<QQuickItem*>("settingsVersion")->property("value").toString(), "0.1.0");
  const QImage shot = grab(settings, "settings-window");
  EXPECT_EQ(shot.pixelColor(3, 3), QColor(16, 15, 17));
  // The three cards in the surface colour.
  EXPECT_GT(countNear(shot, shot.rect(), QColor(28, 26, 29), 2), 450 * 100);

  // No stored value: on. Turning it off stores false at once.
  auto& defaults = *objects().defaults;
  EXPECT_FALSE(defaults.contains("posterSoundEnabled"));
  QQuickItem* toggle = view->findChild<QQuickItem*>("posterSoundSwitch");
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(toggle->property("checked").toBool());
  // Calling toggle changes the checked state, but the switch emits toggled only for a user's
  // action, so the signal is sent by hand. It comes second: before the toggle, checked would still
  // hold the old value.
  QMetaObject::invokeMethod(toggle, "toggle");
  QMetaObject::invokeMethod(toggle, "toggled");
  // Compared as an optional, so a stored false is told apart from nothing stored, which also
  // leaves the sound on.
  EXPECT_EQ(defaults.boolValue("posterSoundEnabled"), std::optional<bool>(false));

  // Reduced motion: off until chosen, then stored and announced to the screens.
  QQuickItem* motion = view->findChild<QQuickItem*>("reduceMotionSwitch");
  ASSERT_NE(motion, nullptr);
  EXPECT_FALSE(motion->property("checked").toBool());
  QMetaObject::invokeMethod(motion, "toggle");
  QMetaObject::invokeMethod(motion, "toggled");
  EXPECT_EQ(defaults.boolValue("reduceMotion"), std::optional<bool>(true));
  objects().settings->setReduceMotion(false);  // the other tests see the default again

  objects().opened.clear();
  QMetaObject::invokeMethod(view->findChild<QObject*>("licencesButton"), "clicked");
  ASSERT_EQ(objects().opened.size(), 1u);
  EXPECT_TRUE(objects().opened.front().toLocalFile().endsWith("/libvlc-licence.txt"));
}

TEST_F(RootViewTest, SettingsWindowClosesWithEscOrCtrlWAndSaysWhenTheLicencesCannotOpen) {
  // Built by the first command, and kept.
  EXPECT_EQ(window_->findChild<QQuickWindow*>("settingsWindow"), nullptr);
  QQuickWindow* settings = nullptr;
  for (const auto& [key, modifiers] :
       {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_W, Qt::ControlModifier}}) {
    QMetaObject::invokeMethod(window_->findChild<QObject*>("settingsAction"), "trigger");
    settle();
    // Looked up in the first round only; the second round then checks that the command shows the
    // same window again and doesn't build another.
    if (settings == nullptr) settings = window_->findChild<QQuickWindow*>("settingsWindow");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(window_->findChild<QQuickWindow*>("settingsWindow"), settings);
    ASSERT_TRUE(settings->isVisible());
    // A key reaches a window as a ShortcutOverride before its KeyPress, so both are sent, in that
    // order and straight to the settings window.
    QKeyEvent press(QEvent::ShortcutOverride, key, modifiers);
    QCoreApplication::sendEvent(settings, &press);
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(settings, &down);
    settle();
    EXPECT_FALSE(settings->isVisible()) << key;
  }

  QMetaObject::invokeMethod(window_->findChild<QObject*>("settingsAction"), "trigger");
  settle();
  QQuickItem* failure = settings->findChild<QQuickItem*>("licencesFailure");
  ASSERT_NE(failure, nullptr);
  EXPECT_FALSE(failure->isVisible());
  objects().openSucceeds = false;
  QMetaObject::invokeMethod(settings->findChild<QObject*>("licencesButton"), "clicked");
  settle();
  // Put back before the checks, because the second click further down needs the opening to
  // succeed.
  objects().openSucceeds = true;
  EXPECT_TRUE(failure->isVisible());
  EXPECT_TRUE(failure->property("text").toString().startsWith(u"Lisans metni açılamadı"));
  EXPECT_TRUE(failure->property("text").toString().endsWith(u"/libvlc-licence.txt"));
  grab(settings, "settings-window-licences-failed");
  // Opening it afterwards clears the message.
  QMetaObject::invokeMethod(settings->findChild<QObject*>("licencesButton"), "clicked");
  settle();
  EXPECT_FALSE(failure->isVisible());
  settings->close();
}

// The menus make their items when first opened; the commands' shortcuts work before that,
// and each opening lists every entry once.
TEST_F(RootViewTest, MenuShortcutsWorkBeforeTheMenuFirstOpensAndItListsEachEntryOnce) {
  store().apply(sessionWith("Premium Paket", false));
  settle();
  window_->requestActivate();
  // Shortcuts belong to the active window, so the key clicks below would do nothing before it is
  // active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
  QObject* menu = window_->findChild<QObject*>("contentMenu");
  ASSERT_NE(menu, nullptr);
  ASSERT_FALSE(menu->property("visible").toBool());

  // Home comes last because the window starts there: as the first entry it would pass even if its
  // shortcut did nothing.
  const std::vector<std::pair<Qt::Key, AppRoute>> routes = {
      {Qt::Key_4, AppRoute::series}, {Qt::Key_2, AppRoute::live}, {Qt::Key_1, AppRoute::home}};
  for (const auto& [key, route] : routes) {
    QTest::keyClick(window_, key, Qt::ControlModifier);
    settle();
    EXPECT_EQ(store().route(), route) << key;
  }
  QTest::keyClick(window_, Qt::Key_F, Qt::ControlModifier);
  settle();
  EXPECT_TRUE(store().showSearch());
  store().setShowSearch(false);
  settle(300);

  // Search, six routes and reload, with two separators.
  for (int opening = 0; opening < 2; ++opening) {
    // The second opening is the one that matters: entries added again each time would give 20 in
    // place of 10.
    QMetaObject::invokeMethod(menu, "open");
    settle(300);
    EXPECT_TRUE(menu->property("visible").toBool());
    EXPECT_EQ(menu->property("count").toInt(), 10) << opening;
    QMetaObject::invokeMethod(menu, "close");
    settle(300);
  }
  QTest::keyClick(window_, Qt::Key_3, Qt::ControlModifier);
  settle();
  EXPECT_EQ(store().route(), AppRoute::movies);
}

TEST_F(RootViewTest, QuitCommandShowsItsShortcutAsText) {
  QObject* quit = window_->findChild<QObject*>("quitAction");
  ASSERT_NE(quit, nullptr);
  EXPECT_EQ(quit->property("shortcut").toString(), "Ctrl+Q");
}

TEST(ResourceLookupTest, PrefersTheBundleFolderAndAnswersEmptyForMissingFiles) {
  QTemporaryDir root;
  ASSERT_TRUE(QDir(root.path()).mkpath("VelmoraMac_VelmoraMac.bundle"));
  // Empty files are enough, as only their presence counts. One name lies in both places and one
  // outside the bundle folder only, so preference and fallback can be told apart.
  for (const QString& file :
       {root.filePath("both.png"), root.filePath("VelmoraMac_VelmoraMac.bundle/both.png"),
        root.filePath("top.wav")}) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(resourceURL(root.path(), "both", "png").toLocalFile(),
            root.filePath("VelmoraMac_VelmoraMac.bundle/both.png"));
  EXPECT_EQ(resourceURL(root.path(), "top", "wav").toLocalFile(), root.filePath("top.wav"));
  EXPECT_TRUE(resourceURL(root.path(), "missing", "png").isEmpty());
  // The extension is part of the match: top exists as wav, and that doesn't answer for png.
  EXPECT_TRUE(resourceURL(root.path(), "top", "png").isEmpty());
  // An empty root gives an empty answer and isn't taken as the working directory or the file
  // system's root.
  EXPECT_TRUE(resourceURL(QString(), "top", "wav").isEmpty());

  // The build's own resources are all there.
  for (const auto& [name, extension] :
       std::vector<std::pair<QString, QString>>{{"velmora-logo", "png"},
                                                {"access-cinema", "webp"},
                                                {"welcome-theater", "jpg"},
                                                {"poster_move", "wav"},
                                                {"libvlc-licence", "txt"}}) {
    EXPECT_FALSE(resourceURL(name, extension).isEmpty()) << name.toStdString();
  }
}

// The icons' answers are kept: asked again, or once the icons are in another folder, they
// stay what the file system says.
TEST(ResourceLookupTest, IconsAnswerAsTheirFolderHoldsThem) {
  QTemporaryDir first;
  QTemporaryDir second;
  const auto place = [](const QTemporaryDir& root, const QString& file) {
    // Makes the icons folder and the bundle folder inside it in one go, also for a file placed
    // outside the bundle.
    ASSERT_TRUE(QDir(root.path()).mkpath("icons/VelmoraMac_VelmoraMac.bundle"));
    QFile out(root.filePath("icons/" + file));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  };
  // Film in the secondary tone exists in the first folder only, and heart in the text tone in both
  // but at different paths. An answer carried over from the other folder is therefore wrong in
  // either direction.
  place(first, "film-secondary.png");
  place(first, "VelmoraMac_VelmoraMac.bundle/heart-text.png");
  place(second, "heart-text.png");
  // The resource directory is shared by the whole process, so it is remembered here and put back
  // at the end for the tests that follow.
  const QString kept = applicationResourceDirectory();
  const Resources resources;
  for (int round = 0; round < 2; ++round) {
    for (const QTemporaryDir* root : {&first, &second}) {
      setApplicationResourceDirectory(root->path());
      for (const auto& [name, tone] : std::vector<std::pair<QString, QString>>{
               {"film", "secondary"}, {"film", "text"}, {"heart", "text"}, {"missing", "gray"}}) {
        // The expected value comes from a direct lookup of the joined name, such as
        // film-secondary.png; for an icon the folder lacks, both sides have to be empty.
        EXPECT_EQ(resources.icon(name, tone),
                  resourceURL(root->filePath("icons"), name + "-" + tone, "png"))
            << name.toStdString() << "-" << tone.toStdString() << " in " << root->path().toStdString();
      }
    }
  }
  setApplicationResourceDirectory(kept);
}

TEST(TrialCountdownTextTest, FormatsTheCountdownAndTicksOnlyWhileActive) {
  struct Case {
    QString status;
    double remaining;
    QString text;
    bool ticking;
  };
  // 36000 and 35999 sit on either side of ten hours and show that the hours keep two digits:
  // 10:00:00, then 09:59:59.
  const std::vector<Case> cases = {
      {"active", 3725, "Deneme · 01:02:05", true},
      {"active", 36000, "Deneme · 10:00:00", true},
      {"active", 35999, "Deneme · 09:59:59", true},
      {"pending", 0, "Deneme hazırlanıyor", false},
      {"expired", 0, "Denemen sona erdi", false},
      {"unavailable", 0, "Deneme süresi doğrulanıyor", false},
      {"none", 0, "", false},
  };
  for (const Case& c : cases) {
    // A new object for each case, so no status or remaining time carries over from the one before.
    TrialCountdownText text;
    text.setStatus(c.status);
    text.setRemaining(c.remaining);
    EXPECT_EQ(text.text(), c.text) << c.status.toStdString() << " " << c.remaining;
    EXPECT_EQ(text.ticking(), c.ticking) << c.status.toStdString();
    // Hidden for "none" alone: an expired or unavailable trial no longer ticks but still shows its
    // message.
    EXPECT_EQ(text.shown(), c.status != "none");
  }
}

}  // namespace
}  // namespace velmora::testing
