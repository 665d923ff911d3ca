#pragma once

// The main window over the real store and repository, against the fake service with a panel of
// the full size the service's largest accounts see (50,000 channels, 50,000 film listings,
// 20,000 series) and the demo artwork on the API server. One world per process: the QML
// singletons belong to the first engine, so the store, the settings and the engine live as long
// as the process, and each test starts by bringing the browse state back to its start.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/app_objects/app_object_types.h"
#include "app/app_objects/app_settings.h"
#include "app/artwork/artwork_cache.h"
#include "app/shell/application_objects.h"
#include "app/shell/sliced_incubation_controller.h"
#include "app/state/app_store.h"
#include "core/replies/service_readers.h"
#include "core/repository/velmora_repository.h"
#include "repository/repository_fixture.h"
#include "tools/fake-service/demo_artwork.h"
#include "tools/fake-service/demo_catalogue.h"
#include "tools/fake-service/fake_service.h"
#include "tools/fake-service/panel_model.h"
#include "tools/fake-service/service_model.h"

namespace velmora::testing {

inline constexpr const char* kPanelUser = "discovery";
inline constexpr const char* kPanelPassword = "discovery-password";
inline constexpr const char* kEmail = "viewer@example.com";
inline constexpr const char* kPassword = "viewer-password";

// Generous: the machine is shared, and a full panel takes seconds to load.
inline bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(90)) {
  return fake::waitUntil(done, limit);
}

struct DiscoveryWorld {
  fake::FakeService service;
  std::unique_ptr<fake::PanelModel> panel;
  RepositoryParts parts;
  QString account;
  std::unique_ptr<ArtworkCache> artwork;
  std::shared_ptr<VelmoraRepository> repository;
  std::unique_ptr<AppStore> store;
  std::unique_ptr<AppSettings> settings;
  std::unique_ptr<QQmlApplicationEngine> engine;
  QQuickWindow* window = nullptr;

  DiscoveryWorld() {
    if (!service.start()) return;
    fake::ServiceModel& model = service.installModel();
    fake::installDemoArtwork(service.api(), QStringLiteral(VELMORA_DEMO_ARTWORK_DIR));
    fake::PanelCatalogue catalogue =
        fake::PanelCatalogue::generate(fake::PanelCatalogueSize::realWorld(), 20270101);
    fake::pointAtDemoArtwork(catalogue, service.api());
    fake::featureThisYear(catalogue);
    panel = std::make_unique<fake::PanelModel>(std::move(catalogue));
    panel->install(service.panel());
    panel->acceptCredentials(kPanelUser, kPanelPassword);
    installBuiltInPanelOrigin(service.panel().baseUrl().toString().toStdString());
    account = model.addAccount({"", "DISC0001"}).id;
    model.setAccountEmail(account, kEmail, kPassword);
    fake::ProviderGrant grant;
    grant.origin = service.panel().baseUrl().toString();
    grant.username = kPanelUser;
    grant.password = kPanelPassword;
    model.setProviderGrant(account, grant);

    ArtworkCacheSettings artworkSettings;
    artworkSettings.directory = (parts.folder.path() + "/artwork").toStdString();
    artworkSettings.extraCACertificatesPEM = service.authority().caPem().toStdString();
    artwork = std::make_unique<ArtworkCache>(artworkSettings);
    ArtworkCache::setShared(artwork.get());

    RepositoryConfiguration configuration =
        parts.configuration(service.api().baseUrl().toString().toStdString());
    configuration.http.extraCACertificatesPEM = service.authority().caPem().toStdString();
    configuration.http.exchangeBound = std::chrono::seconds(30);
    repository = std::make_shared<VelmoraRepository>(std::move(configuration));
    // A session as an earlier run left it in the vault: the store restores it at start.
    const fake::SessionTokens tokens = model.issueSession(account);
    parts.vault->saveSession(StoredSession{tokens.accessToken.toStdString(),
                                           tokens.refreshToken.toStdString(),
                                           account.toStdString(), "0001"});
    AppStoreEnvironment environment;
    environment.defaults = parts.defaults;
    store = std::make_unique<AppStore>(repository, std::move(environment));
    settings = std::make_unique<AppSettings>(parts.defaults);
    registerApplicationObjects(store.get(), settings.get());

    engine = std::make_unique<QQmlApplicationEngine>();
    prepareEngine(*engine);
    engine->load(QUrl(QStringLiteral("qrc:/Velmora/Shell/MainWindow.qml")));
    if (engine->rootObjects().isEmpty()) return;
    window = qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
    if (window == nullptr) return;
    window->resize(1280, 800);
    window->show();
  }

  fake::ServiceModel& model() { return service.model(); }

  // Every catalogue published and nothing loading.
  bool loaded() const {
    return store->catalogs().size() == 3 && store->loadingKinds().empty();
  }

  static DiscoveryWorld& shared() {
    // Never destroyed (its Qt objects would outlive the application), so its home folder is
    // removed at exit instead of by its QTemporaryDir.
    static DiscoveryWorld* world = [] {
      auto* created = new DiscoveryWorld;
      static const std::string home = created->parts.folder.path().toStdString();
      std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
      });
      return created;
    }();
    return *world;
  }
};

class DiscoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir().mkpath(QStringLiteral(VELMORA_SCREENSHOT_DIR));
    DiscoveryWorld& w = world();
    ASSERT_NE(w.window, nullptr) << "the main window did not load";
    ASSERT_TRUE(waitFor([&] { return w.store->session() && w.loaded(); }))
        << w.store->error().value_or("no session or catalogues");
    resize(QSize(1280, 800));
    startBrowsing();
  }

  // Each test starts from the start of browsing: no country, category, query or page on any
  // route, no saved offsets, home shown.
  void startBrowsing() {
    for (const AppRoute route : {AppRoute::live, AppRoute::movies, AppRoute::series,
                                 AppRoute::favorites, AppRoute::home}) {
      store().select(route);
      store().selectCountry("");
      store().selectCategory("", "");
      store().setQuery("");
      store().setPage(1);
    }
    settle();
  }

  static DiscoveryWorld& world() { return DiscoveryWorld::shared(); }
  AppStore& store() { return *world().store; }
  QQuickWindow* window() { return world().window; }

  void resize(QSize size) {
    window()->resize(size);
    settle(80);
  }

  // Lets bindings, layouts, the store's tasks and the first frames happen, and what the engine
  // builds in slices (the navigation shell) finish.
  static void settle(int ms = 60) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms ||
           (SlicedIncubationController::anyIncubating() && timer.elapsed() < 10000)) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      // What exec() would do: views the screen replaced are deleted.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // A visible item by objectName (the first in tree order), popups included.
  QQuickItem* find(const QString& name) { return findIn(window()->contentItem(), name); }
  static QQuickItem* findIn(QQuickItem* root, const QString& name) {
    if (!root->isVisible()) return nullptr;
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems()) {
      if (QQuickItem* found = findIn(child, name)) return found;
    }
    return nullptr;
  }
  bool shows(const QString& name) { return find(name) != nullptr; }
  QString textOf(const QString& name) {
    QQuickItem* item = find(name);
    return item ? item->property("text").toString() : QString();
  }
  static QRect frame(QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
  }

  void select(AppRoute route) {
    store().select(route);
    settle();
  }

  // Makes the items favourites (or no longer), one write after the other.
  void toggleFavorites(const std::vector<CatalogItem>& items) {
    for (const CatalogItem& item : items) {
      store().toggleFavorite(item);
      ASSERT_TRUE(waitFor([&] { return store().favoriteWrites().empty(); },
                          std::chrono::seconds(20)));
    }
    settle();
  }

  // Waits until the screen shows `name` (the store's tasks run on workers).
  bool waitShown(const QString& name) {
    return waitFor([&] { return shows(name); }, std::chrono::seconds(30));
  }

  // The window's picture at 1280×800 and at 1600×1000, saved under the build tree's screenshots
  // folder as NAME-1280x800.png and NAME-1600x1000.png; the window goes back to 1280×800.
  void shoot(const QString& name) {
    for (const QSize size : {QSize(1600, 1000), QSize(1280, 800)}) {
      resize(size);
      settle(250);  // artwork from the memory cache, layout of the new width
      const QImage image = window()->grabWindow();
      image.save(QStringLiteral(VELMORA_SCREENSHOT_DIR "/%1-%2x%3.png")
                     .arg(name)
                     .arg(size.width())
                     .arg(size.height()));
    }
  }
};

}  // namespace velmora::testing
