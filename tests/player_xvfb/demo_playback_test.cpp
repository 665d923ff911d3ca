// The application on a real X display without a window manager, against the demo service: the
// window is activated explicitly (nothing else would give it focus), the demo account signs in,
// the store plays a demo channel, and the screenshot shows its video under the transport bar.
// Run through xvfb-run (see CMakeLists.txt); written into <build>/tests/player_xvfb/screenshots.

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "app/app_objects/app_object_types.h"
#include "app/app_objects/app_settings.h"
#include "app/components/resource_lookup.h"
#include "app/player/player_host.h"
#include "app/player/player_screen_state.h"
#include "app/player_core/vlc_instance.h"
#include "app/shell/application_objects.h"
#include "app/shell/qml_plugins.h"
#include "app/state/app_store.h"
#include "common/demo_configuration.h"
#include "common/demo_service.h"
#include "core/repository/velmora_repository.h"
#include "tools/fake-service/fake_service.h"

namespace velmora {
namespace {

bool eventually(const std::function<bool()>& condition, int seconds = 60) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < seconds * 1000) {
    if (condition()) return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
  return condition();
}

QQuickItem* visual(QQuickItem* root, const QString& name) {
  for (QQuickItem* child : root->childItems()) {
    if (!child->isVisible()) continue;
    if (child->objectName() == name) return child;
    if (QQuickItem* found = visual(child, name)) return found;
  }
  return nullptr;
}

TEST(PlayerOnXvfb, DemoChannelPlaysUnderTheTransportBar) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
    GTEST_SKIP() << "needs an X display (run through xvfb-run)";
  }

  // The demo service, as the demo run starts it.
  testing::DemoService demoService;
  std::string error;
  ASSERT_TRUE(demoService.start(QStringLiteral(VELMORA_MEDIA_DIR), error)) << error;
  fake::FakeService& service = demoService.service;

  // The application's objects, as main() builds them, pointed at it.
  QTemporaryDir home;
  std::optional<RepositoryConfiguration> demo = testing::demoConfiguration(service, home, error);
  ASSERT_TRUE(demo) << error;
  RepositoryConfiguration configuration = std::move(*demo);
  const std::shared_ptr<UserDefaults> defaults = configuration.defaults;
  auto repository = std::make_shared<VelmoraRepository>(std::move(configuration));
  AppStoreEnvironment environment;
  environment.defaults = defaults;
  AppStore store(repository, std::move(environment));
  AppSettings settings(defaults);
  registerApplicationObjects(&store, &settings);

  QQmlApplicationEngine engine;
  prepareEngine(engine);
  engine.load(QUrl(QStringLiteral("qrc:/Velmora/Shell/MainWindow.qml")));
  ASSERT_FALSE(engine.rootObjects().isEmpty());
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
  ASSERT_NE(window, nullptr);
  window->show();
  // Without a window manager nobody hands out focus: ask for it, so the application counts as
  // active (the next-episode countdown and the key monitor depend on it).
  window->requestActivate();
  ASSERT_TRUE(eventually([&] { return QGuiApplication::focusWindow() == window; }, 20));
  EXPECT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);

  store.signInWithPassword(QStringLiteral("demo@example.com"), QStringLiteral("demo-password"));
  ASSERT_TRUE(eventually([&] { return store.hasSession() && !store.liveItems().empty(); }))
      << "signed in: " << store.hasSession();
  const CatalogItem channel = store.liveItems().front();
  store.play(channel);

  auto* host = window->findChild<PlayerHost*>();
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(eventually([&] { return host->screen() != nullptr; }));
  PlayerScreenState* screen = host->screen();
  ASSERT_TRUE(eventually([&] {
    if (!screen->controller().playing()) return false;
    // Some picture in the middle of the window: the demo channel's test pattern.
    const QImage image = window->grabWindow();
    const QRgb middle = image.pixel(image.width() / 2, image.height() / 2);
    return qRed(middle) + qGreen(middle) + qBlue(middle) > 120;
  }));
  screen->markActivity();
  QQuickItem* bar = visual(window->contentItem(), QStringLiteral("transportBar"));
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(visual(window->contentItem(), QStringLiteral("liveBadge")) != nullptr);
  EXPECT_EQ(visual(window->contentItem(), QStringLiteral("scrubberRow")), nullptr);
  eventually([] { return false; }, 1);  // the controls' fade-in
  const QImage shot = window->grabWindow();
  QDir().mkpath(VELMORA_SCREENSHOT_DIR);
  shot.save(QStringLiteral(VELMORA_SCREENSHOT_DIR "/demo-channel.png"));
  EXPECT_EQ(screen->title().toStdString(), channel.title);

  // The window holds the focus, so its key monitor takes Space: the channel pauses.
  QTest::keyClick(window, Qt::Key_Space);
  EXPECT_FALSE(screen->controller().wantsPlay());
  EXPECT_TRUE(eventually([&] { return !screen->controller().playing(); }, 20));

  store.closePlayback();
  EXPECT_TRUE(eventually([&] { return host->screen() == nullptr; }, 10));
  window->close();
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // A private home for the settings, caches and defaults; no session bus, so no keyring is
  // touched and the session stays in memory.
  QTemporaryDir home;
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    qputenv(name, home.path().toUtf8());
  }
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  velmora::applyApplicationFont();
  velmora::setApplicationResourceDirectory(QStringLiteral(VELMORA_RESOURCE_DIR));
  velmora::VLCInstance::setExtraOptions({"--aout=dummy"});
  return RUN_ALL_TESTS();
}
