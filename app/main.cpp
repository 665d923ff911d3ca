// velmora: the desktop client. One state store, one main window with its menus, and the
// settings window.

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include <velmora/build_settings.h>

#include "app/app_objects/app_object_types.h"
#include "app/app_objects/app_settings.h"
#include "app/artwork/artwork_cache.h"
#include "app/browse/on_demand_sound_sink.h"
#include "app/browse/poster_sound.h"
#include "app/components/resource_lookup.h"
#include "app/components/symbol_image_cache.h"
#include "app/demo_options.h"
#include "app/payment_web/payment_browser_model.h"
#include "app/player/player_environment.h"
#include "app/player_core/application_activity_query.h"
#include "app/probes/geometry_report.h"
#include "app/probes/resident_memory.h"
#include "app/probes/route_content_probe.h"
#include "app/shell/application_objects.h"
#include "app/shell/qml_plugin_preload.h"
#include "app/shell/qml_plugins.h"
#include "app/state/app_store.h"
#include "app/state/application_analytics.h"
#include "app/update/mac_updater_environment.h"
#include "core/analytics/velmora_analytics.h"
#include "core/async/await_release.h"
#include "core/async/start_trace.h"
#include "core/platform/tls_library.h"
#include "core/repository/velmora_repository.h"

namespace {
// The window, the store and everything else of the run, until the event loop ends; the
// repository it made is left in `repositoryOut` to watch.
int runApplication(QGuiApplication& app, QElapsedTimer& sinceStart,
                   std::weak_ptr<velmora::VelmoraRepository>& repositoryOut);
}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer sinceStart;
  sinceStart.start();
  velmora::start_trace::mark("main");
  // First of all, while this process has few threads: later, with the stored catalogues
  // decoded on every core, mapping them costs the window's compile several milliseconds.
  const std::jthread qmlPlugins = velmora::preloadQmlPlugins(velmora::shellQmlModules());
  velmora::keepTLSLibraryUntilExit();

  velmora::PaymentBrowserModel::prepareProcess();
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("Velmora Pro"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Velmora Pro"));
  QGuiApplication::setApplicationVersion(QString::fromUtf8(velmora::build::version));
  QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  std::weak_ptr<velmora::VelmoraRepository> repository;
  const int status = runApplication(app, sinceStart, repository);
  // The store's tasks that still hold the repository let go when they next resume, which needs
  // the event loop; the repository then ends with its thread and the work it handed to workers,
  // before the application object and the process's static objects go. Bounded: a quit never
  // hangs on work that does not end.
  velmora::awaitRelease(repository, std::chrono::seconds(3));
  return status;
}

namespace {
int runApplication(QGuiApplication& app, QElapsedTimer& sinceStart,
                   std::weak_ptr<velmora::VelmoraRepository>& repositoryOut) {
  // The font database's scan of the system's fonts (thread-safe) runs while the rest of the start
  // is built; the application font is chosen from it just before the window is loaded.
  std::jthread fontScan([] { QFontDatabase::families(); });
  std::string error;
  const velmora::DemoOptions options =
      velmora::DemoOptions::parse(QGuiApplication::arguments(), &error);
  velmora::RepositoryConfiguration configuration = velmora::RepositoryConfiguration::application();
  // Device pairing waits while the application is in the back.
  configuration.applicationIsActive =
      velmora::askApplicationActivity(velmora::applicationActivity());
  if (error.empty()) options.apply(configuration, &error);
  // The last source's stored catalogues are read on workers while the window is built.
  configuration.readCataloguesAhead = true;
  // A stored home page to show comes first: the catalogues are read once it is on screen.
  configuration.catalogueReadsAfterHomePage = true;
  if (!error.empty()) {
    std::fprintf(stderr, "velmora: %s\n", error.c_str());
    return 2;
  }

  // One artwork cache for the process, trusting what the service's client trusts (the demo
  // run's loopback CA); the views find it as the shared one.
  velmora::ArtworkCacheSettings artworkSettings;
  artworkSettings.extraCACertificatesPEM = configuration.endpoints.extraCACertificatesPEM;
  velmora::ArtworkCache artwork(std::move(artworkSettings));
  velmora::ArtworkCache::setShared(&artwork);

  // One user defaults object for the process: the repository and the settings window share it,
  // so neither overwrites the other's keys.
  const std::shared_ptr<velmora::UserDefaults> defaults = configuration.defaults;
  // Analytics before the store, which reports to it. Its events stay in a local log.
  velmora::VelmoraAnalytics::installShared(velmora::makeApplicationAnalytics(
      defaults, velmora::applicationResourceDirectory().toStdString()));
  velmora::PaymentBrowserModel::configure(configuration.endpoints.apiBaseURL,
                                          configuration.endpoints.checkoutTestPort,
                                          configuration.endpoints.portalTestPort);
  // Updaters check the service's web origin (the demo service's own in the demo run).
  velmora::MacUpdaterEnvironment::install(velmora::MacUpdaterEnvironment::production(
      options.updateEndpoints(configuration.endpoints)));
  auto repository = std::make_shared<velmora::VelmoraRepository>(std::move(configuration));
  repositoryOut = repository;
  velmora::start_trace::mark("repository made");
  // The icons are decoded beside the window's build; the screens then draw them from memory.
  velmora::startDecodingSymbolImages();
  velmora::AppStoreEnvironment environment;
  environment.defaults = defaults;
  // A link that nothing on the machine can open (no browser) says so, with its address.
  QPointer<velmora::AppStore> noticeStore;
  environment.openURL = [&noticeStore](const QUrl& url) {
    if (QDesktopServices::openUrl(url) || !noticeStore) return;
    noticeStore->setNotice(
        "Bağlantı açılamadı: bu bilgisayarda bir web tarayıcısı bulunamadı. Adres: " +
        url.toString().toStdString());
  };
  velmora::AppStore store(repository, std::move(environment));
  noticeStore = &store;
  // The session restore's repository call goes out here, so the keyring and the account read
  // run on the repository's thread while the window is built; the store takes what it brings
  // from the event loop's first turn. The root view's own start then finds it started.
  store.start();
  // An image read that finds its own decoder loads every image format plugin there is; the
  // first of the screens' pictures read so (the sign-in and welcome pictures) finds them loaded
  // by this read beside the GUI thread. The screens' icons and the artwork name their decoders.
  // A restored session's start needs none of them: the plugins load once it has settled (its
  // first screen is filled within a fraction of a second), rather than taking the dynamic
  // loader's lock and the cores while its screens are built.
  const auto loadImagePlugins = [] {
    QThreadPool::globalInstance()->start([] {
      QImageReader(velmora::applicationResourceDirectory() +
                   QStringLiteral("/icons/house-secondary.png"))
          .read();
    });
  };
  if (store.restoringSession()) {
    QTimer::singleShot(std::chrono::seconds(2), &app, loadImagePlugins);
  } else {
    loadImagePlugins();
  }
  velmora::AppSettings settings(defaults);
  // The poster sound reads the same defaults before each play, so the settings window's switch
  // holds at once. Its player is loaded with the first sound.
  velmora::PosterSound posterSound(defaults, velmora::OnDemandSoundSink::posterMove());
  velmora::PosterSound::installShared(&posterSound);
  velmora::registerApplicationObjects(&store, &settings);

  // A plain engine: what the application engine adds (a file selector that looks for
  // "+selector" folders beside every file and address it resolves, translation files beside
  // the main file) serves nothing here.
  QQmlEngine engine;
  velmora::prepareEngine(engine);
  fontScan.join();
  velmora::applyApplicationFont();
  velmora::start_trace::mark("window load begins");
  const QUrl windowAddress(QStringLiteral("qrc:/Velmora/Shell/MainWindow.qml"));
  // A restored session most likely wants the shell: its compile starts on the engine's loader
  // thread as soon as the window's own compile is done, while the window is made here (the
  // loader thread would otherwise wait for the root view to ask). The root view's compile
  // ahead then finds it under way.
  QQmlComponent windowType(&engine, windowAddress);
  std::unique_ptr<QQmlComponent> shellAhead;
  if (store.restoringSession()) {
    velmora::start_trace::mark("shell compile begins beside the window's build");
    shellAhead = std::make_unique<QQmlComponent>(
        &engine, QUrl(QStringLiteral("qrc:/Velmora/Shell/NavigationShell.qml")),
        QQmlComponent::Asynchronous);
  }
  // Declared after the engine, so it goes first.
  const std::unique_ptr<QObject> windowObject(windowType.create());
  velmora::start_trace::mark("window load ends");
  auto* window = qobject_cast<QQuickWindow*>(windowObject.get());
  if (window == nullptr) {
    for (const QQmlError& problem : windowType.errors()) {
      std::fprintf(stderr, "velmora: %s\n", qPrintable(problem.toString()));
    }
    return 1;
  }
  // A regular foreground application: shown and brought to the front.
  window->show();
  window->requestActivate();

  if (velmora::start_trace::enabled()) {
    // Every frame, the first by that name: what a screen's incubated build shares the main
    // thread with.
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [frames = 0]() mutable {
      velmora::start_trace::mark(frames++ == 0 ? "first frame" : "frame");
    });
  }
  // The catalogues held back for a kept home page are read from the first frame that shows it.
  QObject::connect(window, &QQuickWindow::frameSwapped, &store, [&store, window] {
    if (store.holdsCatalogueReads() && velmora::RouteContentProbe::contentReady(*window, store)) {
      store.routeContentShown();
    }
  });
  if (options.quitAfterFirstFrame) {
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [&sinceStart, window] {
          std::printf("first-frame-ms=%lld rss-kb=%ld\n",
                      static_cast<long long>(sinceStart.elapsed()), velmora::residentKiB());
          std::fflush(stdout);
          window->close();
        },
        Qt::SingleShotConnection);
  }
  if (options.quitAfterFilledFrame) {
    new velmora::RouteContentProbe(window, &store, sinceStart, &app);
  }
  // Tests that drive the window through the window system read where its controls are.
  velmora::GeometryReport::installIfRequested(&app);
  return app.exec();
}
}  // namespace
