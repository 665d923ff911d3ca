// The QML player screen offscreen on the real controller and a libvlc session playing the
// generated clips over the loopback stream server. The controller's wall clock is virtual: it
// moves with real time while the engine works, and by hand where the test times the controls.
// Screenshots of the key states go to <build>/tests/player_screen/screenshots.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "app/player/player_screen_logic.h"
#include "app/player/player_screen_state.h"
#include "app/shell/application_objects.h"
#include "core/async/manual_clock.h"
#include "core/async/uptime_clock.h"
#include "tools/stream-server/stream_server.h"

namespace velmora {
namespace {

QString mediaPath(const char* name) {
  return QStringLiteral(VELMORA_MEDIA_DIR "/") + QString::fromUtf8(name);
}

bool isVideo(QRgb c) {  // the clip's red or blue
  return (qRed(c) > 170 && qGreen(c) < 90 && qBlue(c) < 90) ||
         (qBlue(c) > 170 && qRed(c) < 90 && qGreen(c) < 90);
}

CatalogItem entry(std::string id, MediaKind kind, std::string title, std::int64_t season = 0,
                  std::int64_t episode = 0) {
  return CatalogItem(std::move(id), kind, std::move(title), "c", "", "", "ts", "acc:1",
                     kind == MediaKind::episode ? "s1" : "", season, episode, "", "", 0);
}

class PlayerScreenUITest : public ::testing::Test {
 protected:
  static QQmlEngine& engine() {
    static QQmlEngine* shared = [] {
      auto* made = new QQmlEngine;
      prepareEngine(*made);
      return made;
    }();
    return *shared;
  }

  void SetUp() override {
    ASSERT_TRUE(server.start());
    server.setRoute("/colour.ts", fake::StreamRoute::ofFile(mediaPath("colour.ts")));
    server.setRoute("/ten.mp4", fake::StreamRoute::ofFile(mediaPath("ten.mp4")));
    server.setRoute("/tracks.mkv", fake::StreamRoute::ofFile(mediaPath("tracks.mkv")));
    fake::StreamRoute garbage;
    garbage.mode = fake::StreamRoute::Mode::garbage;
    server.setRoute("/garbage.ts", garbage);
    window.resize(960, 540);
    window.setColor(Qt::black);
    window.show();
    window.requestActivate();
  }

  void TearDown() override {
    delete screen;
    screen = nullptr;
    state.reset();
    pump(50);
  }

  // The screen for `request` on a real engine session, shown in the window.
  void show(PlaybackRequest request) {
    PlaybackEnvironment environment;
    environment.clock = clock;
    environment.uptime = std::make_shared<UptimeClock>();
    state = std::make_unique<PlayerScreenState>(std::move(request), UUID::random(), environment);
    PlayerScreenCallbacks callbacks;
    callbacks.onSelect = [this](const CatalogItem& item) { selected.push_back(item.id); };
    callbacks.onClose = [this] { ++closes; };
    state->setCallbacks(std::move(callbacks));

    QQmlComponent component(&engine(),
                            QUrl(QStringLiteral("qrc:/Velmora/Player/PlayerScreen.qml")));
    QObject* object = component.beginCreate(engine().rootContext());
    ASSERT_NE(object, nullptr) << component.errorString().toStdString();
    component.setInitialProperties(object,
                                   {{"player", QVariant::fromValue<QObject*>(state.get())}});
    screen = qobject_cast<QQuickItem*>(object);
    ASSERT_NE(screen, nullptr);
    screen->setParentItem(window.contentItem());
    screen->setSize(window.size());
    component.completeCreate();
    ASSERT_TRUE(component.errors().isEmpty()) << component.errorString().toStdString();
  }

  PlaybackRequest request(const char* path, CatalogItem item,
                          std::optional<CatalogItem> next = std::nullopt) {
    return PlaybackRequest(std::move(item),
                           server.url(QString::fromUtf8(path)).toString().toStdString(), 1e12, 0,
                           std::move(next), "acc:1");
  }

  // Runs the event loop for `ms` of real time; the virtual clock keeps pace while `driving`.
  void pump(int ms) {
    QElapsedTimer timer;
    timer.start();
    qint64 last = 0;
    while (timer.elapsed() < ms) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(5);
      const qint64 now = timer.elapsed();
      if (driving) clock->advance(static_cast<double>(now - last) / 1000);
      last = now;
    }
  }

  bool eventually(const std::function<bool()>& condition, int seconds = 40) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < seconds * 1000) {
      if (condition()) return true;
      pump(20);
    }
    return condition();
  }

  // Moves the virtual clock by hand (the engine goes on in real time meanwhile).
  void advance(double seconds) {
    for (double done = 0; done + 1e-9 < seconds; done += 0.25) {
      clock->advance(0.25);
      pump(5);
    }
  }

  QImage grab(const char* name) {
    pump(30);
    const QImage image = window.grabWindow();
    QDir().mkpath(VELMORA_SCREENSHOT_DIR);
    image.save(QStringLiteral(VELMORA_SCREENSHOT_DIR "/%1.png").arg(QString::fromUtf8(name)));
    return image;
  }

  QQuickItem* item(const char* name) const {
    QQuickItem* found = screen->findChild<QQuickItem*>(QString::fromUtf8(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // Popups and list rows are found through the visual tree (the overlay holds the popups; a
  // row's QObject parent is not its list).
  QQuickItem* anywhere(const QString& name) const { return visual(window.contentItem(), name); }
  static QQuickItem* visual(QQuickItem* root, const QString& name) {
    for (QQuickItem* child : root->childItems()) {
      if (!child->isVisible()) continue;
      if (child->objectName() == name) return child;
      if (QQuickItem* found = visual(child, name)) return found;
    }
    return nullptr;
  }

  void click(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    pump(30);
  }

  PlaybackController& controller() const { return state->controller(); }

  fake::StreamServer server;
  QQuickWindow window;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1000);
  bool driving = true;
  std::unique_ptr<PlayerScreenState> state;
  QQuickItem* screen = nullptr;
  std::vector<std::string> selected;
  int closes = 0;
};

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
