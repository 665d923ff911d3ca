#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <QCoro/QCoroTask>

#include "app/app_objects/app_object_types.h"
#include "app/app_objects/app_settings.h"
#include "app/shell/application_objects.h"
#include "app/shell/sliced_incubation_controller.h"
#include "app/state/app_store.h"
#include "common/fake_repository.h"
#include "core/async/manual_clock.h"
#include "core/platform/user_defaults.h"

namespace velmora::testing {

// The main window on the real store (fake repository, manual clock, memory defaults). The
// singletons are registered once per process: the store and settings live as long as it does.
class MainWindowTest : public ::testing::Test {
 protected:
  struct Objects {
    std::shared_ptr<FakeRepository> repository = std::make_shared<FakeRepository>();
    std::shared_ptr<MemoryUserDefaults> defaults = std::make_shared<MemoryUserDefaults>();
    std::vector<QUrl> opened;
    bool openSucceeds = true;  // what the settings' opener answers
    std::unique_ptr<AppStore> store;
    std::unique_ptr<AppSettings> settings;
  };

  static Objects& objects() {
    static Objects* shared = [] {
      auto* made = new Objects;
      AppStoreEnvironment environment;
      environment.clock = std::make_shared<ManualClock>();
      environment.defaults = made->defaults;
      environment.webBaseURL = "https://velmora.tv";
      environment.openURL = [made](const QUrl& url) { made->opened.push_back(url); };
      made->store = std::make_unique<AppStore>(made->repository, std::move(environment));
      made->settings = std::make_unique<AppSettings>(
          made->defaults, [made](const QUrl& url) {
            made->opened.push_back(url);
            return made->openSucceeds;
          });
      registerApplicationObjects(made->store.get(), made->settings.get());
      return made;
    }();
    return *shared;
  }

  AppStore& store() { return *objects().store; }

  // The store outlives every test: back to signed out, whatever an earlier test left. With
  // `onHomeRoute` it is also on the home route, which a sign-out keeps as it was (the next
  // sign-in starts there anyway) and only a session that may play can choose.
  void signOutStore(bool onHomeRoute = false) {
    if (onHomeRoute && store().route() != AppRoute::home) {
      SessionState playable;
      playable.account.id = "route-reset";
      playable.account.canPlay = true;
      playable.sourceScope = "route-reset:v1";
      store().apply(playable);
      store().select(AppRoute::home);
    }
    if (store().hasSession() || store().needsAccountReload()) {
      static_cast<void>(awaitTask(store().signOut()));
      settle();
    }
  }

  // One engine per process: singleton instances belong to the first engine that reads them.
  static QQmlApplicationEngine& engine() {
    static QQmlApplicationEngine* shared = [] {
      auto* made = new QQmlApplicationEngine;
      prepareEngine(*made);
      return made;
    }();
    return *shared;
  }

  void SetUp() override {
    objects();
    const qsizetype before = engine().rootObjects().size();
    engine().load(QUrl(QStringLiteral("qrc:/Velmora/Shell/MainWindow.qml")));
    ASSERT_EQ(engine().rootObjects().size(), before + 1);
    window_ = qobject_cast<QQuickWindow*>(engine().rootObjects().constLast());
    ASSERT_NE(window_, nullptr);
    window_->show();
    settle();
  }

  void TearDown() override {
    if (window_ == nullptr) return;
    window_->close();
    delete window_;
    settle();
  }

  // Lets bindings, layouts and the first frames happen, and what the engine builds in slices
  // (the navigation shell) finish, however long a loaded machine takes for it.
  static void settle(int ms = 50) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms ||
           (SlicedIncubationController::anyIncubating() && timer.elapsed() < 10000)) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
  }

  template <typename T = QQuickItem>
  T* find(QObject* root, const QString& name) {
    return root->findChild<T*>(name);
  }
  QQuickItem* item(const QString& name) { return find(window_, name); }

  // The window's picture; also saved as NAME.png when VELMORA_UI_SHOTS names a folder, to look
  // at the screens by eye.
  QImage grab(QQuickWindow* window = nullptr, const QString& name = {}) {
    settle();
    const QImage image = (window != nullptr ? window : window_)->grabWindow();
    const QString folder = qEnvironmentVariable("VELMORA_UI_SHOTS");
    if (!folder.isEmpty() && !name.isEmpty()) image.save(folder + "/" + name + ".png");
    return image;
  }

  // The item's rectangle in window pixels.
  static QRect frame(QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
  }

  QQuickWindow* window_ = nullptr;

 private:
  // Starts the task at once; it ends on the event loop.
  static QCoro::Task<void> awaitTask(QCoro::Task<void> task) { co_await task; }
};

// What the tests share for the process and end once they have run, while the application
// object still exists (the demo artwork's cache, server and folder); the test main calls them.
inline std::vector<std::function<void()>>& endsOfRun() {
  static std::vector<std::function<void()>> ends;
  return ends;
}

}  // namespace velmora::testing
