// The discovery screen on the software scene graph (offscreen):
//   grid-scroll: the 95th-percentile frame time while the film grid of 50,000 items scrolls
//     from top to bottom, a viewport at a time, with its posters in the artwork memory cache,
//     against the same grid whose delegates are empty rectangles, in the same run;
//   route-switch: from selecting the films route (50,000 films) in the main window to the first
//     frame of the filled screen (the page's 36 cards on screen, the route's hero and shelves
//     published), against building the route's presentation alone.
// Each frame is rendered synchronously (QQuickWindow::grabWindow), so a figure is the time the
// user-interface thread spends on polish, sync and render of that frame; posted events run
// between frames, untimed, as an event loop runs them (the workers' card pictures arrive so).
// The figure's grid is the application's own PosterGrid ("grid": scrolls set, the film model,
// the same window and margins), whatever its cells are made of.
// VELMORA_BENCH_CARDS adds a grid of the QML PosterCard items; VELMORA_BENCH_FLOOR a grid whose
// cells each show one ready picture of a card's size (what any card made of one picture can
// reach); VELMORA_BENCH_ROWS a grid of one such floor item a row, as wide as the row (what a
// design of one picture a row can reach); VELMORA_BENCH_POSTER_ROWS a grid of PosterRow items
// (a grid row's cards as one item), printing how many row pictures and cards were drawn in
// place, in the frame. With any of them the frame times' spread is printed.
// VELMORA_BENCH_BUFFER_ROWS sets the bare grids' rows bound ahead (unless set, 2 as the
// application's grid has, 3 for the PosterRow grid).
// VELMORA_BENCH_GRABS names a directory for a few frames of the card grids at the same scroll
// offsets, to compare their pixels.
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QStringListModel>
#include <QtQml/qqml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/app_objects/app_object_types.h"
#include "app/app_objects/app_settings.h"
#include "app/artwork/artwork_cache.h"
#include "app/browse/poster_row.h"
#include "app/browse/poster_sound.h"
#include "app/discovery/discovery_layout.h"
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
#include "support/quick_bench_application.h"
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

double percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(std::ceil(fraction * double(values.size()))) - 1];
}

double percentile95(std::vector<double> values) { return percentile(std::move(values), 0.95); }

// The least a card can cost (VELMORA_BENCH_FLOOR): one item showing one ready opaque picture of
// the card's size, one of a few dozen chosen by its index, and nothing else rebound.
class FloorCard : public QQuickItem {
  Q_OBJECT
  Q_PROPERTY(int index READ index WRITE setIndex)

 public:
  explicit FloorCard(QQuickItem* parent = nullptr) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
  }
  int index() const { return index_; }
  void setIndex(int value) {
    if (value == index_) return;
    index_ = value;
    update();
  }

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override {
    auto* node = static_cast<QSGImageNode*>(old);
    if (node == nullptr) {
      node = window()->createImageNode();
      node->setOwnsTexture(false);
      node->setFiltering(QSGTexture::Nearest);
    }
    const QSize size(static_cast<int>(std::ceil(width())), static_cast<int>(std::ceil(height())));
    QSGTexture* texture = picture(window(), size, index_ % kPictures);
    node->setTexture(texture);
    node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(texture->textureSize())));
    node->setRect(QRectF(QPointF(0, 0), QSizeF(texture->textureSize())));
    return node;
  }

 private:
  static constexpr int kPictures = 40;
  // The window's pictures, made as first shown; a grid's cells all have one size.
  static QSGTexture* picture(QQuickWindow* window, QSize size, int which) {
    static QQuickWindow* madeFor = nullptr;
    static std::vector<std::unique_ptr<QSGTexture>> made(kPictures);
    if (madeFor != window) {
      for (auto& texture : made) texture.reset();
      madeFor = window;
    }
    if (made[which] == nullptr) {
      QImage image(size, QImage::Format_RGB32);
      for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
          line[x] = qRgb((x * 7 + which * 13) & 255, (y * 3) & 255, (x ^ y) & 255);
        }
      }
      made[which].reset(window->createTextureFromImage(image));
    }
    return made[which].get();
  }
  int index_ = -1;
};

enum class Cells { grid, cards, rectangles, floor, rows, posterRows };

const char* cellsName(Cells cells) {
  switch (cells) {
    case Cells::grid: return "grid";
    case Cells::cards: return "cards";
    case Cells::rectangles: return "empty";
    case Cells::floor: return "floor";
    case Cells::rows: return "rows";
    case Cells::posterRows: return "prows";
  }
  return "";
}

// The rows a bare grid binds ahead: the application's grid's two, or three for the PosterRow
// grid, whose rows then come in with their pictures ready more often on a loaded machine.
int bufferRows(Cells cells) {
  const int asked = qEnvironmentVariableIntValue("VELMORA_BENCH_BUFFER_ROWS");
  if (asked > 0) return asked;
  return cells == Cells::posterRows ? 3 : 2;
}

// Every frame of one scroll through the grid, in milliseconds.
std::vector<double> scrollFrames(QQmlEngine& engine, velmora::CatalogItemListModel& model,
                                 Cells cells) {
  const bool bareGrid = cells != Cells::grid;
  // Each run on an engine without the previous run's garbage.
  engine.collectGarbage();
  settle();
  QQmlComponent component(&engine);
  component.setData(R"(
    import QtQuick
    import QtQuick.Window
    import Velmora.Discovery
    import Velmora.Style as Style
    import Velmora.Bench
    import Velmora.Browse
    import Velmora.Components
    Window {
      id: window
      width: 1280
      height: 800
      color: Style.Palette.background
      property var items
      property bool bare: false
      property bool floor: false
      property int bufferRows: 2
      // PosterCard items, as the application's grid had them.
      property bool cards: false
      // One floor item a row, the row's width: a design of one picture per grid row.
      property bool rows: false
      // PosterRow items, one a grid row.
      property bool posterRows: false
      property var rowItems
      readonly property Item view: grid.item ? grid.item.view : null
      Loader {
        id: grid
        anchors.fill: parent
        anchors.margins: 26
        sourceComponent: window.bare ? rectangles : posters
      }
      Component {
        id: posters
        PosterGrid { scrolls: true; model: window.items }
      }
      // The same grid, its cells with nothing in them (or the cells the switches choose).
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
              model: window.rows || window.posterRows ? window.rowItems : window.items
              columns: window.rows || window.posterRows ? 1 : bare.columns
              cellWidth: window.rows || window.posterRows ? area.width : bare.cardWidth + 16
              cellHeight: bare.cellHeight
              visibleTop: area.contentY
              visibleHeight: area.height
              bufferRows: window.bufferRows
              roles: window.cards ? ["kind", "title", "artworkURL", "metadataLine", "favorite", "soundKey"] : []
              delegate: window.floor || window.rows ? floorCell
                        : window.cards ? posterCard
                        : window.posterRows ? posterRow : emptyCell
            }
          }
          Component {
            id: emptyCell
            Rectangle {
              width: bare.cardWidth
              height: bare.cellHeight - 20
              color: Style.Palette.surface
            }
          }
          Component {
            id: posterCard
            PosterCard {
              required property int index
              required kind
              required title
              required artworkURL
              required metadataLine
              required favorite
              required soundKey
              cardWidth: bare.cardWidth
            }
          }
          Component {
            id: posterRow
            PosterRow {
              width: bare.columns * (bare.cardWidth + 16) - 16
              height: bare.cellHeight - 20
              model: window.items
              columns: bare.columns
              cardWidth: bare.cardWidth
              cellWidth: bare.cardWidth + 16
              surround: Style.Palette.background
              placeholderColor: Style.Palette.surface
              titleColor: Style.Palette.text
              detailColor: Style.Palette.secondaryText
              symbol: Resources.icon("ellipsis", "secondary")
            }
          }
          Component {
            id: floorCell
            FloorCard {
              width: window.rows ? bare.columns * (bare.cardWidth + 16) - 16 : bare.cardWidth
              height: bare.cellHeight - 20
            }
          }
        }
      }
    })",
                    QUrl(QStringLiteral("qrc:/bench/grid_scroll.qml")));
  // The grid's rows, as many as the items fill in the window's 1280 points less its margins.
  const int columns = velmora::DiscoveryLayout().posterColumns(1280 - 2 * 26);
  QStringListModel rowItems(QStringList(
      static_cast<qsizetype>((model.count() + columns - 1) / columns), QString()));
  QObject* made = component.createWithInitialProperties(
      {{"items", QVariant::fromValue(static_cast<QObject*>(&model))}, {"bare", bareGrid},
       {"floor", cells == Cells::floor}, {"cards", cells == Cells::cards},
       {"bufferRows", bufferRows(cells)},
       {"rows", cells == Cells::rows}, {"posterRows", cells == Cells::posterRows},
       {"rowItems", QVariant::fromValue(static_cast<QObject*>(&rowItems))}});
  auto* window = qobject_cast<QQuickWindow*>(made);
  if (window == nullptr) {
    std::fprintf(stderr, "grid window: %s\n", qPrintable(component.errorString()));
    std::exit(1);
  }
  window->show();
  settle(20);
  auto* view = window->property("view").value<QQuickItem*>();
  if (view == nullptr) std::exit(1);
  if (view->parentItem()->property("columns").toInt() != columns) {
    std::fprintf(stderr, "the grid's columns are not %d\n", columns);
    std::exit(1);
  }
  // Warm up: the first rows and their pictures.
  window->grabWindow();
  const long drawnInPlace = velmora::PosterRow::inPlaceDraws();
  const long cardsInPlace = velmora::PosterRow::inPlaceCards();
  std::vector<double> frames;
  // A quarter of the viewport a frame: rows enter one or two at a time, as in a steady scroll.
  const double step = view->height() / 4;
  // VELMORA_BENCH_GRAB names a file for the cards' frame halfway down, to look at.
  const QString grabFile = bareGrid ? QString() : qEnvironmentVariable("VELMORA_BENCH_GRAB");
  bool grabbed = false;
  const QString grabs = cells == Cells::grid || cells == Cells::cards || cells == Cells::posterRows
                            ? qEnvironmentVariable("VELMORA_BENCH_GRABS")
                            : QString();
  for (double y = 0;; y += step) {
    const double end = view->property("contentHeight").toDouble() - view->height();
    view->setProperty("contentY", std::min(y, end));
    QElapsedTimer timer;
    timer.start();
    const QImage frame = window->grabWindow();
    frames.push_back(double(timer.nsecsElapsed()) / 1e6);
    // Between frames, as an event loop would: the workers' pictures reach their cards here.
    // Left unrun, every picture asked for during the scroll stays held by its posted event.
    pump();
    if (!grabFile.isEmpty() && !grabbed && y >= end / 2) grabbed = frame.save(grabFile);
    // The first frames (their rows not bound ahead yet), then every 997th, and the last.
    const std::size_t number = frames.size() - 1;
    if (!grabs.isEmpty() && (number < 3 || number % 997 == 0 || y >= end)) {
      frame.save(QStringLiteral("%1/%2-%3.png").arg(grabs, QLatin1String(cellsName(cells))).arg(number));
    }
    if (y >= end) break;
  }
  // Any grid of PosterRow items: the bench's own, or the application's once it has them.
  if (velmora::PosterRow::inPlaceDraws() != drawnInPlace) {
    std::printf("%s rows drawn in place this scroll: %ld (%ld cards without a kept picture) of %zu frames\n",
                cellsName(cells), velmora::PosterRow::inPlaceDraws() - drawnInPlace,
                velmora::PosterRow::inPlaceCards() - cardsInPlace, frames.size());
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
  velmora::bench::QuickBenchApplication app(argc, argv, QStringLiteral(VELMORA_RESOURCE_DIR));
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

  qmlRegisterType<FloorCard>("Velmora.Bench", 1, 0, "FloorCard");
  QQmlApplicationEngine engine;
  velmora::prepareEngine(engine);

  // grid-scroll (VELMORA_BENCH_SKIP_GRID set: route-switch only).
  if (!qEnvironmentVariableIsSet("VELMORA_BENCH_SKIP_GRID")) {
    velmora::CatalogItemListModel model;
    model.setContent({{velmora::SharedItems(films)}, nullptr, 0, SIZE_MAX});
    // VELMORA_BENCH_ONLY=grid|cards|empty|floor|rows|prows: five scrolls of that grid alone, to profile.
    const QByteArray only = qgetenv("VELMORA_BENCH_ONLY");
    if (!only.isEmpty()) {
      const Cells which = only == "floor"   ? Cells::floor
                          : only == "empty" ? Cells::rectangles
                          : only == "cards" ? Cells::cards
                          : only == "rows"  ? Cells::rows
                          : only == "prows" ? Cells::posterRows
                                            : Cells::grid;
      for (int round = 0; round < 5; ++round) {
        const std::vector<double> frames = scrollFrames(engine, model, which);
        std::printf("%s p10 %.3f p50 %.3f p95 %.3f ms\n", only.constData(),
                    percentile(frames, 0.10), percentile(frames, 0.50), percentile95(frames));
      }
      return 0;
    }
    const std::vector<double> grid = scrollFrames(engine, model, Cells::grid);
    const std::vector<double> empty = scrollFrames(engine, model, Cells::rectangles);
    const double posters = percentile95(grid);
    const double rectangles = percentile95(empty);
    // The extra grids, each against the rectangles of this run.
    std::vector<std::pair<Cells, std::vector<double>>> runs;
    if (qEnvironmentVariableIsSet("VELMORA_BENCH_FLOOR")) {
      runs.emplace_back(Cells::floor, scrollFrames(engine, model, Cells::floor));
    }
    if (qEnvironmentVariableIsSet("VELMORA_BENCH_CARDS")) {
      runs.emplace_back(Cells::cards, scrollFrames(engine, model, Cells::cards));
    }
    if (qEnvironmentVariableIsSet("VELMORA_BENCH_ROWS")) {
      runs.emplace_back(Cells::rows, scrollFrames(engine, model, Cells::rows));
    }
    if (qEnvironmentVariableIsSet("VELMORA_BENCH_POSTER_ROWS")) {
      runs.emplace_back(Cells::posterRows, scrollFrames(engine, model, Cells::posterRows));
    }
    if (!runs.empty()) {
      runs.emplace(runs.begin(), Cells::rectangles, empty);
      runs.emplace(runs.begin(), Cells::grid, grid);
      for (const auto& [which, frames] : runs) {
        std::printf("%-6s p10 %.3f p50 %.3f p90 %.3f p95 %.3f ms\n", cellsName(which),
                    percentile(frames, 0.10), percentile(frames, 0.50),
                    percentile(frames, 0.90), percentile(frames, 0.95));
      }
      for (const auto& [which, frames] : runs) {
        if (which == Cells::rectangles) continue;
        std::printf("%s/empty p95 ratio %.2f\n", cellsName(which),
                    percentile95(frames) / rectangles);
      }
    }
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

#include "bench_discovery.moc"
