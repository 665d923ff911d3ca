// The QML player screen offscreen on a fake engine: keys through the window's monitor and the
// focus chain, clicks and double clicks on the video, and the episode and guide panels.

#include <QGuiApplication>
#include <QStyleHints>

#include "player_controller/controller_fixture.h"
#include "player_screen/screen_ui_fixture.h"

namespace velmora {
namespace {

using testing::entry;
using testing::FakeEngine;
using testing::PlayerScreenUITest;
using testing::playingAt;

class PlayerScreenInputTest : public PlayerScreenUITest {
 protected:
  void start(CatalogItem item, std::optional<CatalogItem> next = std::nullopt) {
    show(PlaybackRequest(std::move(item), "http://panel/x", 1e12, 0, std::move(next), "acc:1"),
         engine);
    engine->next = playingAt(30, 100);
    driving = false;
    advance(1);
    ASSERT_TRUE(controller().playing());
    ASSERT_EQ(QGuiApplication::focusWindow(), &window);
  }

  std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
};

TEST_F(PlayerScreenInputTest, TabFocusesTheControlsAndSpaceGoesToTheFocusedButton) {
  start(entry("m", MediaKind::movie, "Film"));
  QTest::keyClick(&window, Qt::Key_Space);  // nothing focused: play and pause
  EXPECT_EQ(engine->count("pause"), 1);
  QTest::keyClick(&window, Qt::Key_Tab);
  pump(30);
  EXPECT_TRUE(state->keyboardNavigation());
  const QString focused = state->focusedControl();
  EXPECT_FALSE(focused.isEmpty());
  // The focus identifier is the focused control's own label.
  ASSERT_NE(window.activeFocusItem(), nullptr);
  EXPECT_EQ(window.activeFocusItem()->objectName(), focused);
  // Walk to the position slider: its arrows seek by ten seconds and are consumed.
  for (int i = 0; i < 30 && state->focusedControl() != "Oynatma konumu"; ++i) {
    QTest::keyClick(&window, Qt::Key_Tab);
    pump(10);
  }
  ASSERT_EQ(state->focusedControl(), "Oynatma konumu");
  engine->next = playingAt(30, 100);
  QTest::keyClick(&window, Qt::Key_Right);
  EXPECT_EQ(engine->count("seek 40"), 1);
  // With keyboard navigation the controls stay after the controller hid them.
  advance(3);
  EXPECT_FALSE(controller().controlsVisible());
  EXPECT_TRUE(item("playerControls")->isVisible());
  // Esc ends keyboard navigation first (and hides nothing more here).
  QTest::keyClick(&window, Qt::Key_Escape);
  pump(30);
  EXPECT_FALSE(state->keyboardNavigation());
  // The mute button activated from the keyboard.
  for (int i = 0; i < 30 && state->focusedControl() != "Sesi kapat"; ++i) {
    QTest::keyClick(&window, Qt::Key_Tab);
    pump(10);
  }
  ASSERT_EQ(state->focusedControl(), "Sesi kapat");
  const int pauses = engine->count("pause") + engine->count("play");
  QTest::keyClick(&window, Qt::Key_Space);
  pump(30);
  EXPECT_TRUE(controller().muted());
  EXPECT_EQ(engine->count("pause") + engine->count("play"), pauses);
}

TEST_F(PlayerScreenInputTest, TheFocusedVolumeSliderTakesTheArrowsInAudibleSteps) {
  start(entry("m", MediaKind::movie, "Film"));
  for (int i = 0; i < 30 && state->focusedControl() != "Ses seviyesi"; ++i) {
    QTest::keyClick(&window, Qt::Key_Tab);
    pump(10);
  }
  ASSERT_EQ(state->focusedControl(), "Ses seviyesi");
  const double before = controller().volume();
  QTest::keyClick(&window, Qt::Key_Left);
  QTest::keyClick(&window, Qt::Key_Left);
  pump(30);
  EXPECT_DOUBLE_EQ(controller().volume(), before - 10);
  QTest::keyClick(&window, Qt::Key_Right);
  pump(30);
  EXPECT_DOUBLE_EQ(controller().volume(), before - 5);
  EXPECT_EQ(engine->count("seek 20") + engine->count("seek 40"), 0);  // no seek
}

TEST_F(PlayerScreenInputTest, ControlsHiddenUnderARestingPointerStayHidden) {
  start(entry("m", MediaKind::movie, "Film"));
  // The pointer comes to rest over the transport bar's gradient, clear of its buttons.
  const QPointF bar = item("transportBar")->mapToScene(QPointF(480, 14));
  QTest::mouseMove(&window, bar.toPoint());
  pump(30);
  // The bar fading from under the pointer leaves it over the video. Arriving there from
  // elsewhere counts once; after that the pointer has not moved, and the controls stay away.
  // (The fades run on the real clock, the controller on the test's.)
  const auto hidden = [&] {
    return !controller().controlsVisible() && !item("playerControls")->isVisible();
  };
  for (int round = 0; round < 10 && !hidden(); ++round) {
    advance(3);
    pump(300);
  }
  ASSERT_TRUE(hidden());
  for (int i = 0; i < 6; ++i) {
    advance(0.5);
    pump(100);
    EXPECT_FALSE(controller().controlsVisible()) << i;
  }
  EXPECT_FALSE(item("playerControls")->isVisible());
  // A move is activity again.
  QTest::mouseMove(&window, bar.toPoint() + QPoint(0, -200));
  pump(30);
  EXPECT_TRUE(controller().controlsVisible());
}

TEST_F(PlayerScreenInputTest, AClickTogglesPlayAfterTheDoubleClickIntervalADoubleClickFullScreen) {
  start(entry("m", MediaKind::movie, "Film"));
  const QPoint middle(480, 270);
  QTest::mouseClick(&window, Qt::LeftButton, {}, middle);
  EXPECT_EQ(engine->count("pause"), 0);  // not yet: a second click may follow
  pump(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 150);
  EXPECT_EQ(engine->count("pause"), 1);
  VLCPlaybackSnapshot paused = playingAt(30, 100);
  paused.state = EngineState::paused;
  engine->next = paused;
  advance(0.5);
  ASSERT_FALSE(controller().playing());

  QTest::mouseDClick(&window, Qt::LeftButton, {}, middle);
  pump(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 150);
  EXPECT_EQ(window.visibility(), QWindow::FullScreen);
  EXPECT_EQ(engine->count("pause") + engine->count("play"), 1);
  // Paused in full screen, no panel or countdown: the first Esc leaves full screen.
  QTest::keyClick(&window, Qt::Key_Escape);
  pump(50);
  EXPECT_NE(window.visibility(), QWindow::FullScreen);
  EXPECT_EQ(closes, 0);
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_EQ(closes, 1);
}

TEST_F(PlayerScreenInputTest, EpisodesPanelPicksASeasonAndPlaysAnEpisode) {
  const CatalogItem playing = entry("e5", MediaKind::episode, "Beşinci Bölüm", 2, 5);
  start(playing, entry("e6", MediaKind::episode, "Altıncı Bölüm", 2, 6));
  std::vector<CatalogItem> episodes{entry("e1", MediaKind::episode, "İlk Bölüm", 1, 1)};
  for (int n = 1; n <= 9; ++n) {
    episodes.push_back(n == 5 ? playing
                              : entry("e" + std::to_string(n), MediaKind::episode,
                                      "Bölüm " + std::to_string(n), 2, n));
  }
  state->setEpisodes(episodes);
  pump(30);
  click(item("Sezonlar ve bölümler"));
  ASSERT_TRUE(state->episodesPanel());
  ASSERT_TRUE(eventually([&] { return anywhere(QStringLiteral("Beşinci Bölüm")) != nullptr; }, 5));
  grab("08-episodes-panel");
  QTest::keyClick(&window, Qt::Key_Left);  // passed to the panel: no seek
  EXPECT_EQ(engine->count("seek 20"), 0);
  state->setSelectedSeason(1);
  ASSERT_TRUE(eventually([&] { return anywhere(QStringLiteral("İlk Bölüm")) != nullptr; }, 5));
  click(anywhere(QStringLiteral("İlk Bölüm")));
  EXPECT_FALSE(state->episodesPanel());
  EXPECT_EQ(selected, (std::vector<std::string>{"e1"}));
}

TEST_F(PlayerScreenInputTest, LiveChannelShowsItsBadgeGuideAndChannelButtons) {
  start(entry("b", MediaKind::live, "Haber Kanalı"));
  state->setLiveChannels(
      SharedItems(std::vector{entry("a", MediaKind::live, "A"), entry("b", MediaKind::live, "B")}));
  const Date now = clock->now();
  state->setProgrammes(
      {{"Sabah Haberleri", now - 600, now + 600}, {"Öğle Haberleri", now + 600, now + 4200}});
  pump(30);
  EXPECT_EQ(item("liveProgramme")->property("text").toString(), "Sabah Haberleri");
  EXPECT_EQ(anywhere(QStringLiteral("scrubberRow")), nullptr);
  click(item("Sonraki kanal"));
  EXPECT_EQ(selected, (std::vector<std::string>{"a"}));
  click(item("Yayın akışı"));
  ASSERT_TRUE(state->guidePanel());
  grab("09-live-guide-panel");
  QQuickItem* panel = anywhere(QStringLiteral("guideList"));
  ASSERT_NE(panel, nullptr);
  state->setProgrammes({});
  pump(30);
  EXPECT_EQ(anywhere(QStringLiteral("guideList"))->parentItem()->parentItem()->height(), 118);

  // A round button takes the pointer only inside its circle.
  state->closePanels();
  pump(30);
  QQuickItem* close = item("Oynatıcıyı kapat");
  QTest::mouseClick(&window, Qt::LeftButton, {}, close->mapToScene(QPointF(1, 1)).toPoint());
  pump(30);
  EXPECT_EQ(closes, 0);
  click(close);
  EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace velmora
