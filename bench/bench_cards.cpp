// Poster cards made and first drawn, on the software scene graph (offscreen):
//   cards-shelf: a horizontal ListView of 13 poster cards, all in view (the first screen of a
//     start shows 13 in its shelves), from creating the view to its first frame rendered;
//   cards-100: 100 poster cards made in one go (a Repeater in a Flow) and first drawn;
//   cards-channels: a horizontal ListView of 8 channel cards, all in view (a start's live
//     shelf), their logos not there yet;
// each against the same view whose delegates are plain items of the card's size showing one
// ready picture (the least a delegate can cost), in the same run. The cards have no artwork
// yet, as on the first filled frame of a start (the disk cache answers later): they show
// their placeholders. Each figure is the median of the rounds; "-make" is the creation alone.
// VELMORA_BENCH_ONLY=cards|floor runs one kind only, for a profiler.
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QtQml/qqml.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/app_objects/app_object_types.h"
#include "app/app_objects/app_settings.h"
#include "app/browse/poster_sound.h"
#include "app/shell/application_objects.h"
#include "app/state/app_store.h"
#include "app_ui/counting_sound_sink.h"
#include "common/fake_repository.h"
#include "core/async/manual_clock.h"
#include "core/platform/user_defaults.h"
#include "support/quick_bench_application.h"
#include "support/report.h"

namespace {

constexpr int kRounds = 40;

void settle(int rounds = 3) {
  for (int round = 0; round < rounds; ++round) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A delegate at its least: one item showing one ready opaque picture of its size.
class PictureItem : public QQuickItem {
  Q_OBJECT

 public:
  explicit PictureItem(QQuickItem* parent = nullptr) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
  }

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override {
    auto* node = static_cast<QSGImageNode*>(old);
    if (node == nullptr) {
      node = window()->createImageNode();
      node->setOwnsTexture(false);
      node->setTexture(texture(window(), size().toSize()));
      node->setRect(boundingRect());
    }
    return node;
  }

 private:
  static QSGTexture* texture(QQuickWindow* window, QSize size) {
    static QQuickWindow* madeFor = nullptr;
    static std::unique_ptr<QSGTexture> made;
    if (madeFor != window || made == nullptr) {
      QImage image(size, QImage::Format_RGB32);
      image.fill(qRgb(40, 44, 52));
      made.reset(window->createTextureFromImage(image));
      madeFor = window;
    }
    return made.get();
  }
};

struct Times {
  std::vector<double> make;
  std::vector<double> total;
};

// The view of `count` delegates in `shape` ("shelf": a horizontal ListView; "flow": a Repeater
// in a Flow) with poster cards (of channels when `live`) or plain pictures, made and drawn once
// per round.
Times measure(QQmlEngine& engine, QQuickWindow& window, const char* shape, int count, bool cards,
              bool live) {
  QQmlComponent component(&engine);
  component.setData(R"(
    import QtQuick
    import Velmora.Browse
    import Velmora.Style as Style
    import Velmora.Bench
    Item {
      id: root
      property string shape
      property int count
      property bool cards
      property bool live
      anchors.fill: parent
      ListModel { id: items }
      Component.onCompleted: {
        for (let i = 0; i < count; ++i) {
          if (live) {
            // Logo addresses no cache answers: their placeholders show.
            items.append({ kind: "live", title: "Kanal " + i,
                           artworkURL: "https://logo.invalid/" + i + ".png",
                           metadataLine: "Canlı TV", favorite: false, soundKey: "bench:live:" + i })
            continue
          }
          items.append({ kind: i % 3 === 1 ? "series" : "movie",
                         title: i % 4 === 0 ? "Kuzey Rüzgârının Estiği Son Gece " + i : "Film " + i,
                         artworkURL: "", metadataLine: (i % 3 === 1 ? "Dizi" : "Film") + "  ·  2021",
                         favorite: i % 5 === 0, soundKey: "bench:" + i })
        }
      }
      Component {
        id: card
        PosterCard {
          required property int index
          required kind
          required title
          required artworkURL
          required metadataLine
          required favorite
          required soundKey
          cardWidth: BrowseFormat.posterWidth(kind)
          surround: Style.Palette.background
        }
      }
      Component {
        id: picture
        PictureItem { width: 142; height: 266 }
      }
      Component {
        id: shelf
        ListView {
          orientation: ListView.Horizontal
          spacing: 15
          height: 280
          clip: true
          model: items
          reuseItems: true
          delegate: root.cards ? card : picture
        }
      }
      Component {
        id: flow
        Flow {
          spacing: 15
          Repeater { model: items; delegate: root.cards ? card : picture }
        }
      }
      function make() { return (shape === "shelf" ? shelf : flow).createObject(root, { width: root.width }) }
    })",
                    QUrl(QStringLiteral("qrc:/bench/cards.qml")));
  QObject* root = component.createWithInitialProperties(
      {{"shape", QString::fromLatin1(shape)}, {"count", count}, {"cards", cards}, {"live", live}});
  auto* rootItem = qobject_cast<QQuickItem*>(root);
  if (rootItem == nullptr) {
    std::fprintf(stderr, "cards view: %s\n", qPrintable(component.errorString()));
    std::exit(1);
  }
  rootItem->setParentItem(window.contentItem());
  window.grabWindow();
  Times times;
  for (int round = 0; round < kRounds; ++round) {
    QElapsedTimer timer;
    timer.start();
    QVariant made;
    QMetaObject::invokeMethod(root, "make", Q_RETURN_ARG(QVariant, made));
    const double making = double(timer.nsecsElapsed()) / 1e6;
    window.grabWindow();
    const double total = double(timer.nsecsElapsed()) / 1e6;
    auto* view = made.value<QObject*>();
    if (view == nullptr) std::exit(1);
    times.make.push_back(making);
    times.total.push_back(total);
    delete view;
    settle();
  }
  delete root;
  settle();
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  velmora::bench::QuickBenchApplication app(argc, argv, QStringLiteral(VELMORA_RESOURCE_DIR));
  velmora::PosterSound sound(velmora::testing::posterSoundDefaults(),
                             std::make_unique<velmora::testing::CountingSoundSink>());
  velmora::PosterSound::installShared(&sound);

  // The application objects the cards' QML reads, over a repository that holds nothing.
  auto repository = std::make_shared<velmora::testing::FakeRepository>();
  repository->onLibrary = [] { return velmora::PersonalLibrary{}; };
  velmora::AppStoreEnvironment environment;
  environment.wallClock = std::make_shared<velmora::ManualClock>(800'000'000);
  environment.analyticsEvent = [](std::string_view, std::optional<int>) {};
  velmora::AppStore store(repository, std::move(environment));
  velmora::AppSettings settings(std::make_shared<velmora::MemoryUserDefaults>());
  velmora::registerApplicationObjects(&store, &settings);

  qmlRegisterType<PictureItem>("Velmora.Bench", 1, 0, "PictureItem");
  QQmlApplicationEngine engine;
  velmora::prepareEngine(engine);
  QQuickWindow window;
  // Wide enough for the shelf to make and show all of its cards.
  window.resize(2100, 800);
  window.setColor(QColor(18, 18, 20));
  window.show();
  settle();

  const QByteArray only = qgetenv("VELMORA_BENCH_ONLY");
  struct Run {
    const char* name;
    const char* shape;
    int count;
    bool live;
  };
  for (const Run& run : {Run{"cards-shelf", "shelf", 13, false}, Run{"cards-100", "flow", 100, false},
                         Run{"cards-channels", "shelf", 8, true}}) {
    if (!only.isEmpty()) {
      measure(engine, window, run.shape, run.count, only == "cards", run.live);
      continue;
    }
    const Times cards = measure(engine, window, run.shape, run.count, true, run.live);
    const Times floor = measure(engine, window, run.shape, run.count, false, run.live);
    const std::string name = run.name;
    velmora::bench::printFigure({name + "-make", velmora::bench::median(cards.make), "ms"},
                                velmora::bench::Figure{name + "-floor-make",
                                                       velmora::bench::median(floor.make), "ms"});
    velmora::bench::printFigure({name, velmora::bench::median(cards.total), "ms"},
                                velmora::bench::Figure{name + "-floor",
                                                       velmora::bench::median(floor.total), "ms"});
  }
  velmora::PosterSound::installShared(nullptr);
  return 0;
}

#include "bench_cards.moc"
