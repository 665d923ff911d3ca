// The discovery screen on the software scene graph (offscreen):
//   grid-scroll: the 95th-percentile frame time while the film grid of 50,000 items scrolls
//     from top to bottom, a viewport at a time, with its posters in the artwork memory cache,
//     against the same grid whose delegates are empty rectangles, in the same run;
//   route-switch: from selecting the films route (50,000 films) in the main window to the first
//     frame of the filled screen (the page's 36 cards on screen, the route's hero and shelves
//     published), against building the route's presentation alone.
// Each frame is rendered synchronously (QQuickWindow::grabWindow), so a figure is the time the
// user-interface thread spends on polish, sync and render of that frame.
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/artwork/artwork_cache.h"
#include "app/browse/poster_sound.h"
#include "app/components/resource_lookup.h"
#include "app/settings/app_settings.h"
#include "app/shell/application_objects.h"
#include "app/shell/qml_plugins.h"
#include "app/state/app_store.h"
#include "app/state/catalog_item_list_model.h"
#include "app/state/presentation_builder.h"
#include "app_ui/counting_sound_sink.h"
#include "common/fake_repository.h"
#include "core/async/manual_clock.h"
#include "core/platform/user_defaults.h"
#include "support/browse_generator.h"
#include "support/report.h"
#include "tools/fake-service/demo_artwork.h"
#include "tools/fake-service/fake_http_server.h"

namespace {

using velmora::CatalogItem;
using velmora::MediaKind;

constexpr std::size_t kFilms = 50'000;
constexpr std::size_t kPosters = 12;  // distinct demo posters the films share
constexpr int kSwitches = 15;
const std::string kScope = "acc-1:v1";

// Runs posted events, deferred deletions included (an event loop's exec() would run them; a
// bare processEvents() does not), so replaced views do not pile up.
void pump(int maxMilliseconds = 0) {
  QCoreApplication::processEvents(QEventLoop::AllEvents, maxMilliseconds);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void settle(int rounds = 5) {
  for (int round = 0; round < rounds; ++round) pump();
}

double percentile95(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(std::ceil(0.95 * double(values.size()))) - 1];
}

// Every frame of one scroll through the grid, in milliseconds.
std::vector<double> scrollFrames(QQmlEngine& engine, velmora::CatalogItemListModel& model,
                                 bool emptyDelegates) {
  // Each run on an engine without the previous run's garbage.
  engine.collectGarbage();
  settle();
  QQmlComponent component(&engine);
  component.setData(R"(
    import QtQuick
    import QtQuick.Window
    import Velmora.Discovery
    import Velmora.Style as Style
    Window {
      id: window
      width: 1280
      height: 800
      color: Style.Palette.background
      property var items
      property bool empty: false
      readonly property Item view: grid.item ? grid.item.view : null
      Loader {
        id: grid
        anchors.fill: parent
        anchors.margins: 26
        sourceComponent: window.empty ? rectangles : posters
      }
      Component {
        id: posters
        PosterGrid { scrolls: true; model: window.items }
      }
      // The same grid, its cells with nothing in them.
      Component {
        id: rectangles
        Item {
          id: bare
          readonly property alias view: area
          readonly property real cardWidth: DiscoveryLayout.posterWidth(width)
          readonly property int columns: DiscoveryLayout.posterColumns(width)
          readonly property real cellHeight: DiscoveryLayout.posterCellHeight(cardWidth) + 20
          readonly property real rowsHeight: Math.ceil(window.items.count / columns) * cellHeight
          Flickable {
            id: area
            width: bare.width + 16
            height: bare.height
            contentWidth: width
            contentHeight: bare.rowsHeight
            boundsBehavior: Flickable.StopAtBounds
            boundsMovement: Flickable.StopAtBounds
            clip: true
            RecyclingGrid {
              width: area.width
              height: bare.rowsHeight
              model: window.items
              columns: bare.columns
              cellWidth: bare.cardWidth + 16
              cellHeight: bare.cellHeight
              visibleTop: area.contentY
              visibleHeight: area.height
              bufferRows: 2
              delegate: Rectangle {
                width: bare.cardWidth
                height: bare.cellHeight - 20
                color: Style.Palette.surface
              }
            }
          }
        }
      }
    })",
                    QUrl(QStringLiteral("qrc:/bench/grid_scroll.qml")));
  QObject* made = component.createWithInitialProperties(
      {{"items", QVariant::fromValue(static_cast<QObject*>(&model))}, {"empty", emptyDelegates}});
  auto* window = qobject_cast<QQuickWindow*>(made);
  if (window == nullptr) {
    std::fprintf(stderr, "grid window: %s\n", qPrintable(component.errorString()));
    std::exit(1);
  }
  window->show();
  settle(20);
  auto* view = window->property("view").value<QQuickItem*>();
  if (view == nullptr) std::exit(1);
  // Warm up: the first rows and their pictures.
  window->grabWindow();
  std::vector<double> frames;
  // A quarter of the viewport a frame: rows enter one or two at a time, as in a steady scroll.
  const double step = view->height() / 4;
  // VELMORA_BENCH_GRAB names a file for the cards' frame halfway down, to look at.
  const QString grabFile = emptyDelegates ? QString() : qEnvironmentVariable("VELMORA_BENCH_GRAB");
  bool grabbed = false;
  for (double y = 0;; y += step) {
    const double end = view->property("contentHeight").toDouble() - view->height();
    view->setProperty("contentY", std::min(y, end));
    QElapsedTimer timer;
    timer.start();
    const QImage frame = window->grabWindow();
    frames.push_back(double(timer.nsecsElapsed()) / 1e6);
    if (!grabFile.isEmpty() && !grabbed && y >= end / 2) grabbed = frame.save(grabFile);
    if (y >= end) break;
  }
  delete window;
  settle();
  return frames;
}

// Whether the window shows the films route filled: the grid's cards and the hero.
bool shows(QQuickItem* item, const QString& name) {
  if (!item->isVisible()) return false;
  if (item->objectName() == name) return true;
  for (QQuickItem* child : item->childItems()) {
    if (shows(child, name)) return true;
  }
  return false;
}
// The films route filled: its grid on screen and its presentation (hero and shelves, below
// the grid) published.
bool filmsFilled(QQuickItem* item, const velmora::AppStore& store) {
  return store.shelvesModel()->count() > 0 && shows(item, "posterGrid");
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  velmora::setApplicationResourceDirectory(QStringLiteral(VELMORA_RESOURCE_DIR));
  // The poster sound counts its plays instead of making a sound.
  velmora::PosterSound sound(velmora::testing::posterSoundDefaults(),
                             std::make_unique<velmora::testing::CountingSoundSink>());
  velmora::PosterSound::installShared(&sound);

  // The posters: demo pictures over loopback TLS, all in the memory cache before a frame.
  velmora::fake::FakeHttpServer pictures(velmora::fake::FakeHttpServer::Scheme::https);
  pictures.start();
  velmora::fake::installDemoArtwork(pictures, QStringLiteral(VELMORA_DEMO_ARTWORK_DIR));
  velmora::ArtworkCacheSettings artworkSettings;
  artworkSettings.directory = QDir::temp().filePath("velmora-bench-discovery").toStdString();
  artworkSettings.extraCACertificatesPEM = pictures.authority().caPem().toStdString();
  velmora::ArtworkCache artwork(artworkSettings);
  velmora::ArtworkCache::setShared(&artwork);
  std::vector<std::string> posterURLs;
  for (std::size_t seed = 0; seed < kPosters; ++seed) {
    posterURLs.push_back(velmora::fake::demoArtworkURL(pictures, "poster", seed));
  }

  std::vector<CatalogItem> films = velmora::bench::generateBrowseFilms(kFilms, 20270101);
  for (std::size_t i = 0; i < films.size(); ++i) {
    films[i].scope = kScope;
    films[i].artworkURL = posterURLs[i % kPosters];
  }
  // Every poster at the size the cards ask for, loaded before the first frame.
  for (const std::string& url : posterURLs) {
    QFuture<QImage> load = artwork.loadImage(QString::fromStdString(url), velmora::ArtworkVariant::poster);
    while (!load.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // A poster missing from the cache would leave its cards on their placeholders.
    if (load.result().isNull()) {
      std::fprintf(stderr, "poster %s did not load\n", url.c_str());
      return 1;
    }
  }

  // The store on a repository that answers at once with the films.
  auto repository = std::make_shared<velmora::testing::FakeRepository>();
  velmora::SessionState session;
  session.account.id = "acc-1";
  session.account.canPlay = true;
  session.sourceScope = kScope;
  repository->onRestore = [session] { return std::optional(session); };
  const velmora::Catalog catalogue(MediaKind::movie, films);
  repository->onCatalog = [catalogue](MediaKind kind, bool) {
    return kind == MediaKind::movie ? catalogue : velmora::Catalog(kind);
  };
  repository->onLibrary = [] { return velmora::PersonalLibrary{}; };
  const auto clock = std::make_shared<velmora::ManualClock>(800'000'000);
  velmora::AppStoreEnvironment environment;
  environment.wallClock = clock;
  environment.analyticsEvent = [](std::string_view, std::optional<int>) {};
  velmora::AppStore store(repository, std::move(environment));
  velmora::AppSettings settings(std::make_shared<velmora::MemoryUserDefaults>());
  velmora::registerApplicationObjects(&store, &settings);

  QQmlApplicationEngine engine;
  velmora::prepareEngine(engine);

  // grid-scroll (VELMORA_BENCH_SKIP_GRID set: route-switch only).
  if (!qEnvironmentVariableIsSet("VELMORA_BENCH_SKIP_GRID")) {
    velmora::CatalogItemListModel model;
    model.setContent({{velmora::SharedItems(films)}, nullptr, 0, SIZE_MAX});
    const double posters = percentile95(scrollFrames(engine, model, false));
    const double rectangles = percentile95(scrollFrames(engine, model, true));
    velmora::bench::printFigure(
        {"grid-scroll", posters, "ms"},
        velmora::bench::Figure{"grid-scroll-empty-cells", rectangles, "ms"});
  }

  // route-switch, on an engine without the grid runs' garbage (tens of thousands of cards made
  // and dropped): a loop of processEvents() gives the collector no idle time of its own.
  engine.collectGarbage();
  settle();
  store.start();
  while (!store.session() || store.catalogs().size() < 3 || !store.loadingKinds().empty()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  engine.load(QUrl(QStringLiteral("qrc:/Velmora/Shell/MainWindow.qml")));
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
  if (window == nullptr) return 1;
  window->resize(1280, 800);
  window->show();
  settle(20);
  std::vector<double> switches;
  for (int round = 0; round < kSwitches; ++round) {
    store.select(velmora::AppRoute::home);
    settle(20);
    window->grabWindow();
    QElapsedTimer timer;
    timer.start();
    store.select(velmora::AppRoute::movies);
    while (!filmsFilled(window->contentItem(), store)) pump(5);
    window->grabWindow();
    switches.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  std::vector<double> builds;
  const velmora::UUID revision = velmora::UUID::random();
  for (int round = 0; round < kSwitches; ++round) {
    QElapsedTimer timer;
    timer.start();
    const velmora::BrowsePresentation built = velmora::buildPresentation(
        velmora::AppRoute::movies, films, "", revision, clock->now());
    builds.push_back(double(timer.nsecsElapsed()) / 1e6);
    if (built.hero.empty()) return 1;
  }
  velmora::bench::printFigure(
      {"route-switch", velmora::bench::median(switches), "ms"},
      velmora::bench::Figure{"films-presentation-build", velmora::bench::median(builds), "ms"});
  velmora::PosterSound::installShared(nullptr);
  return 0;
}
