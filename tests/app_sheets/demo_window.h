#pragma once

// The application's window as main() builds it, against the demo service in-process: its
// catalogue, artwork and streams, the demo account signed in. One per process (the QML
// singletons belong to it); the tests share it and leave it as they found it.
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/app_objects/app_object_types.h"
#include "app/app_objects/app_settings.h"
#include "app/artwork/artwork_cache.h"
#include "app/shell/application_objects.h"
#include "app/state/app_store.h"
#include "common/demo_configuration.h"
#include "common/demo_service.h"
#include "core/repository/velmora_repository.h"
#include "tools/fake-service/demo_artwork.h"

namespace velmora::testing {

// Runs the event loop until `condition` holds, for at most `seconds`.
inline bool eventually(const std::function<bool()>& condition, int seconds = 30) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < seconds * 1000) {
    if (condition()) return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return condition();
}

inline void pause(int ms) {
  eventually([] { return false; }, 0);
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class DemoWindow {
 public:
  // Starts everything; `error` says what failed when it returns null.
  static std::unique_ptr<DemoWindow> start(std::string& error) {
    auto made = std::unique_ptr<DemoWindow>(new DemoWindow);
    return made->setUp(error) ? std::move(made) : nullptr;
  }

  AppStore& store() { return *store_; }
  QQuickWindow& window() { return *window_; }
  fake::PanelModel& panel() { return *demo_.panel; }

  // A visible item of that name inside `root` (the window's content when null).
  QQuickItem* visible(const QString& name, QQuickItem* root = nullptr) {
    return find(root != nullptr ? root : window_->contentItem(), name);
  }
  // A visible item of that name inside one of the window's popups.
  QQuickItem* inPopup(QObject* popup, const QString& name) {
    auto* item = popup->property("contentItem").value<QQuickItem*>();
    return item != nullptr ? find(item->parentItem(), name) : nullptr;
  }
  QObject* object(const QString& name) { return window_->findChild<QObject*>(name); }

  // The window's picture, saved as NAME.png under the build's screenshot folder.
  QImage shoot(const QString& name) {
    pause(120);
    const QImage image = window_->grabWindow();
    QDir().mkpath(QStringLiteral(VELMORA_SCREENSHOT_DIR));
    image.save(QStringLiteral(VELMORA_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
    return image;
  }

 private:
  DemoWindow() = default;

  static QQuickItem* find(QQuickItem* root, const QString& name) {
    for (QQuickItem* child : root->childItems()) {
      if (!child->isVisible()) continue;
      if (child->objectName() == name) return child;
      if (QQuickItem* found = find(child, name)) return found;
    }
    return nullptr;
  }

  bool setUp(std::string& error) {
    if (!demo_.start(QStringLiteral(VELMORA_MEDIA_DIR), error)) return false;
    fake::installDemoArtwork(demo_.service.api(), QStringLiteral(VELMORA_DEMO_ARTWORK_DIR));

    std::optional<RepositoryConfiguration> demo = demoConfiguration(demo_.service, home_, error);
    if (!demo) return false;
    RepositoryConfiguration configuration = std::move(*demo);
    ArtworkCacheSettings artwork;
    artwork.directory = artworkFolder_.path().toStdString();
    artwork.extraCACertificatesPEM = configuration.endpoints.extraCACertificatesPEM;
    artwork_ = std::make_unique<ArtworkCache>(std::move(artwork));
    ArtworkCache::setShared(artwork_.get());
    const std::shared_ptr<UserDefaults> defaults = configuration.defaults;
    repository_ = std::make_shared<VelmoraRepository>(std::move(configuration));
    AppStoreEnvironment environment;
    environment.defaults = defaults;
    store_ = std::make_unique<AppStore>(repository_, std::move(environment));
    settings_ = std::make_unique<AppSettings>(defaults);
    registerApplicationObjects(store_.get(), settings_.get());

    prepareEngine(engine_);
    engine_.load(QUrl(QStringLiteral("qrc:/Velmora/Shell/MainWindow.qml")));
    if (engine_.rootObjects().isEmpty()) return (error = "the main window did not load"), false;
    window_ = qobject_cast<QQuickWindow*>(engine_.rootObjects().constFirst());
    if (window_ == nullptr) return (error = "no main window"), false;
    window_->show();
    window_->requestActivate();

    store_->signInWithPassword(QStringLiteral("demo@example.com"),
                               QStringLiteral("demo-password"));
    const bool loaded = eventually(
        [&] {
          return store_->hasSession() && store_->loadingKinds().empty() &&
                 store_->catalogs().size() == 3;
        },
        60);
    if (!loaded) return (error = "the demo account did not sign in and load"), false;
    return true;
  }

  DemoService demo_;
  QTemporaryDir home_;
  QTemporaryDir artworkFolder_;
  std::unique_ptr<ArtworkCache> artwork_;
  std::shared_ptr<VelmoraRepository> repository_;
  std::unique_ptr<AppStore> store_;
  std::unique_ptr<AppSettings> settings_;
  QQmlApplicationEngine engine_;
  QQuickWindow* window_ = nullptr;
};

}  // namespace velmora::testing
