// The QML player screen offscreen on the real controller and a libvlc session playing the
// generated clips over the loopback stream server. The controller's wall clock is virtual: it
// moves with real time while the engine works, and by hand where the test times the controls.
// Screenshots of the key states go to <build>/tests/player_screen/screenshots.

#include "player_screen/screen_ui_fixture.h"

namespace velmora {
namespace {

using testing::entry;
using testing::isVideo;
using testing::PlayerScreenUITest;

TEST_F(PlayerScreenUITest, VideoShowsUnderTheControlsWhichHideTwoSecondsAfterActivity) {
  show(request("/colour.ts", entry("m1", MediaKind::movie, "Kırmızı ve Mavi")));
  ASSERT_TRUE(eventually(
      [&] { return controller().playing() && isVideo(window.grabWindow().pixel(480, 270)); }));
  const QImage shown = grab("01-playing-with-controls");
  EXPECT_TRUE(isVideo(shown.pixel(480, 270)));
  EXPECT_TRUE(item("playerControls")->isVisible());
  EXPECT_TRUE(item("transportBar")->isVisible());
  EXPECT_TRUE(item("scrubberRow")->isVisible());
  // The transport bar's gradient darkens the video at the bottom edge.
  EXPECT_FALSE(isVideo(shown.pixel(480, 530)));

  // From here the test moves the controller's time.
  driving = false;
  state->markActivity();
  advance(1.5);
  EXPECT_TRUE(state->controlsShown());
  advance(1.0);
  EXPECT_FALSE(state->controlsShown());
  ASSERT_TRUE(eventually([&] { return !item("playerControls")->isVisible(); }, 5));
  const QImage hidden = grab("02-controls-hidden");
  EXPECT_TRUE(isVideo(hidden.pixel(480, 530)));
  EXPECT_TRUE(isVideo(hidden.pixel(480, 20)));
}

// The reduce-motion setting: the controls go at once instead of fading out.
TEST_F(PlayerScreenUITest, ReducedMotionHidesTheControlsWithoutAFade) {
  show(request("/colour.ts", entry("m1", MediaKind::movie, "Kırmızı ve Mavi")));
  ASSERT_TRUE(eventually([&] { return controller().playing(); }));
  driving = false;
  QQuickItem* controls = item("playerControls");
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce);
    screen->setProperty("reduceMotion", reduce);
    state->markActivity();
    ASSERT_TRUE(eventually([&] { return controls->opacity() == 1.0; }, 5));
    controller().hideControlsIfIdle();
    QCoreApplication::processEvents();
    if (reduce) {
      EXPECT_EQ(controls->opacity(), 0.0);
      EXPECT_FALSE(controls->isVisible());
    } else {
      EXPECT_GT(controls->opacity(), 0.0);  // on its way out
      EXPECT_TRUE(eventually([&] { return !controls->isVisible(); }, 5));
    }
  }
}

TEST_F(PlayerScreenUITest, TrackPanelsListTheClipsTracksAndAChoiceReachesTheEngine) {
  show(request("/tracks.mkv", entry("m2", MediaKind::movie, "İki Ses")));
  ASSERT_TRUE(eventually([&] {
    return controller().audioTracks().size() >= 2 && controller().subtitleTracks().size() >= 2;
  }));
  click(item("Ses parçaları"));
  ASSERT_TRUE(state->audioPanel());
  // Every track of the clip has its row, named by the engine's title.
  std::int32_t english = -1;
  QString englishTitle;
  for (const PlayerTrack& track : controller().audioTracks()) {
    const QString title = QString::fromStdString(track.title);
    EXPECT_TRUE(eventually([&] { return anywhere(title) != nullptr; }, 5)) << track.title;
    if (title.startsWith(u"English")) {
      english = track.id;
      englishTitle = title;
    }
  }
  grab("03-audio-panel");
  ASSERT_NE(english, -1);
  EXPECT_NE(controller().audioID(), english);  // Turkish is preferred at the start
  click(anywhere(englishTitle));
  EXPECT_FALSE(state->audioPanel());
  EXPECT_TRUE(eventually([&] { return controller().audioID() == english; }));

  click(item("Altyazılar"));
  ASSERT_TRUE(state->subtitlesPanel());
  ASSERT_TRUE(eventually([&] { return anywhere("Kapalı") != nullptr; }, 5));
  grab("04-subtitles-panel");
  const PlayerTrack subtitle = controller().subtitleTracks().back();
  ASSERT_GE(subtitle.id, 0);
  click(anywhere(QString::fromStdString(subtitle.title)));
  EXPECT_FALSE(state->subtitlesPanel());
  EXPECT_TRUE(eventually([&] { return controller().subtitleID() == subtitle.id; }));

  // Esc through the window's key monitor closes an open panel.
  click(item("Oynatıcı ayarları"));
  ASSERT_TRUE(state->settingsPanel());
  grab("05-settings-panel");
  QTest::keyClick(&window, Qt::Key_Escape);
  pump(30);
  EXPECT_FALSE(state->anyPanelOpen());
  EXPECT_EQ(closes, 0);
}

TEST_F(PlayerScreenUITest, NextEpisodeCardCountsDownAndCancels) {
  const CatalogItem first = entry("e1", MediaKind::episode, "Birinci Bölüm", 1, 1);
  const CatalogItem second = entry("e2", MediaKind::episode, "İkinci Bölüm: Uzun Bir Ad", 1, 2);
  show(request("/ten.mp4", first, second));
  EXPECT_EQ(item("episodeLine")->property("text").toString(), "1. sezon · 1. bölüm");
  ASSERT_TRUE(eventually([&] { return controller().hasCountdown(); }, 60));
  driving = false;
  const int seconds = controller().countdownValue();
  EXPECT_EQ(seconds, 5);
  QQuickItem* card = item("countdownOverlay");
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->isVisible());
  EXPECT_EQ(item("countdownText")->property("text").toString(),
            QStringLiteral("5 sn içinde sonraki bölüm"));
  EXPECT_EQ(item("nextEpisodeTitle")->property("text").toString(),
            QStringLiteral("İkinci Bölüm: Uzun Bir Ad"));
  EXPECT_TRUE(state->controlsShown());  // the countdown keeps the controls
  pump(250);                            // their fade-in
  grab("06-next-episode");
  advance(1);
  EXPECT_EQ(item("countdownText")->property("text").toString(),
            QStringLiteral("4 sn içinde sonraki bölüm"));
  click(anywhere(QStringLiteral("İptal")));
  EXPECT_FALSE(controller().hasCountdown());
  EXPECT_FALSE(card->isVisible());
  advance(6);
  EXPECT_TRUE(selected.empty());
}

TEST_F(PlayerScreenUITest, ErrorOverlayShowsTheControllersTextAndItsButtonsAct) {
  show(request("/garbage.ts", entry("m3", MediaKind::movie, "Bozuk Yayın")));
  ASSERT_TRUE(eventually([&] { return controller().hasError(); }, 90));
  QQuickItem* overlay = item("errorOverlay");
  ASSERT_NE(overlay, nullptr);
  ASSERT_TRUE(eventually([&] { return overlay->isVisible(); }, 5));
  EXPECT_EQ(item("errorText")->property("text").toString(), controller().errorText());
  EXPECT_EQ(controller().errorText(), QString::fromUtf8(PlaybackController::giveUpMessage));
  EXPECT_FALSE(item("openingSpinner")->isVisible());
  grab("07-error");
  click(anywhere(QStringLiteral("Tekrar dene")));
  EXPECT_EQ(selected, (std::vector<std::string>{"m3"}));
  click(anywhere(QStringLiteral("Geri dön")));
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(controller().isClosed());
}

}  // namespace
}  // namespace velmora
