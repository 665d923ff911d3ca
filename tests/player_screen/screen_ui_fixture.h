/*
 * Hosts the QML player screen in a window for tests: a local stream server serves the clips, a
 * PlayerScreenState plays them, and helpers click, wait and take pictures. SetUp starts the server
 * and the window; the test then passes a request() to show(), which builds the state first and the
 * screen bound to it second. TearDown undoes that in the opposite order. Waits run through pump(),
 * which handles Qt events and moves the clock that the state also reads.
 */
#pragma once

// The player screen in an offscreen window, on a real engine session or a given one, with a
// virtual wall clock that keeps pace with real time while `driving`.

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
#include "tools/stream-server/stream_server.h"

namespace velmora::testing {

inline QString mediaPath(const char* name) {
  return QStringLiteral(VELMORA_MEDIA_DIR "/") + QString::fromUtf8(name);
}

// Needs one strong channel and two weak ones: (255, 0, 0) passes, while black bars, white text and
// grey (200, 200, 200) do not.
inline bool isVideo(QRgb c) {  // the clip's red or blue
  return (qRed(c) > 170 && qGreen(c) < 90 && qBlue(c) < 90) ||
         (qBlue(c) > 170 && qRed(c) < 90 && qGreen(c) < 90);
}

inline CatalogItem entry(std::string id, MediaKind kind, std::string title, std::int64_t season = 0,
                         std::int64_t episode = 0) {
  return CatalogItem(std::move(id), kind, std::move(title), "c", "", "", "ts", "acc:1",
                     kind == MediaKind::episode ? "s1" : "", season, episode, "", "", 0);
}

class PlayerScreenUITest : public ::testing::Test {
 protected:
  static QQmlEngine& engine() {
    // Created on first use and never deleted, so the tests of one process share one engine and
    // prepareEngine() runs once.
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
    // The screen goes first because its `player` property points at the state. The pump then runs
    // events still queued while the window and server exist.
    delete screen;
    screen = nullptr;
    state.reset();
    pump(50);
  }

  // The screen for `request` on a real engine session, shown in the window.
  void show(PlaybackRequest request, std::shared_ptr<PlaybackEngine> session = nullptr) {
    PlaybackEnvironment environment;
    environment.clock = clock;
    environment.uptime = clock;  // the tick runs on it: the same virtual time
    state = std::make_unique<PlayerScreenState>(std::move(request), UUID::random(), environment,
                                                std::move(session));
    PlayerScreenCallbacks callbacks;
    callbacks.onSelect = [this](const CatalogItem& item) { selected.push_back(item.id); };
    callbacks.onClose = [this] { ++closes; };
    state->setCallbacks(std::move(callbacks));

    QQmlComponent component(&engine(),
                            QUrl(QStringLiteral("qrc:/Velmora/Player/PlayerScreen.qml")));
    // Creating in two steps sets `player` before completeCreate() evaluates the bindings. A failed
    // ASSERT leaves only show(), so the test body still goes on.
    QObject* object = component.beginCreate(engine().rootContext());
    ASSERT_NE(object, nullptr) << component.errorString().toStdString();
    component.setInitialProperties(object,
                                   {{"player", QVariant::fromValue<QObject*>(state.get())}});
    screen = qobject_cast<QQuickItem*>(object);
    ASSERT_NE(screen, nullptr);
    // This sets the visual parent only, not an owner, hence the delete in TearDown.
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
      // Advances by the time measured, not by a fixed step: an iteration that took 16 ms adds
      // 0.016 s. `last` moves even when not driving, so skipped time is not made up.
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
    // One last look, since the final pump may have met the condition after the deadline passed.
    return condition();
  }

  // Moves the virtual clock by hand (the engine goes on in real time meanwhile).
  void advance(double seconds) {
    // Quarter-second steps let timers fire in between. The total rounds up: 0.6 takes three steps,
    // 0.75 s. While `driving`, each pump adds its own real time on top.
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

  // Follows QObject parents and also finds hidden items. A miss fails the test but still returns
  // null.
  QQuickItem* item(const char* name) const {
    QQuickItem* found = screen->findChild<QQuickItem*>(QString::fromUtf8(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // Popups and list rows are found through the visual tree (the overlay holds the popups; a
  // row's QObject parent is not its list).
  QQuickItem* anywhere(const QString& name) const { return visual(window.contentItem(), name); }
  // Depth first, skipping hidden subtrees, so null can also mean not showing; the root itself is
  // not compared.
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

  // Valid only between show() and TearDown.
  PlaybackController& controller() const { return state->controller(); }

  fake::StreamServer server;
  QQuickWindow window;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1000);
  // Set to false to stop the clock, so that only advance() moves it.
  bool driving = true;
  std::unique_ptr<PlayerScreenState> state;
  QQuickItem* screen = nullptr;
  std::vector<std::string> selected;
  int closes = 0;
};

}  // namespace velmora::testing
