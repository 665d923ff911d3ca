// The build's symbol icons made and first drawn, on the software scene graph (offscreen):
//   icons-first-drawn: one Image of each icon the build makes (as SymbolIcon shows them, 64-pixel
//     source size, mipmapped), made in one go and drawn once, with their pictures from the
//     process's decoded icons through the image provider, against the same Images reading
//     their files, in the same run. The Images do not keep their pictures in the pixmap cache,
//     so each round is each icon's first showing, as on a start.
//   icons-decoded: the worker's decoding of every icon, from start to its publishing them.
// Each figure is the median of the rounds.
#include <QDir>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/components/symbol_image_cache.h"
#include "support/quick_bench_application.h"
#include "support/report.h"

namespace {

constexpr int kRounds = 30;

void settle() {
  for (int round = 0; round < 3; ++round) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// "NAME-TONE" of each icon file in the folder.
QVariantList builtIcons(const QString& folder) {
  QVariantList icons;
  for (const QString& file : QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files)) {
    const QString base = file.chopped(4);
    const qsizetype dash = base.lastIndexOf(QLatin1Char('-'));
    icons.push_back(QVariantMap{{"name", base.left(dash)}, {"tone", base.mid(dash + 1)}});
  }
  return icons;
}

// Milliseconds from making the Images to their first frame, per round.
std::vector<double> measure(QQmlEngine& engine, QQuickWindow& window, const QVariantList& icons,
                            bool provider) {
  QQmlComponent component(&engine);
  component.setData(R"(
    import QtQuick
    import Velmora.Components
    Item {
      id: root
      property var icons
      property bool provider
      anchors.fill: parent
      Component {
        id: view
        Flow {
          width: root.width
          Repeater {
            model: root.icons
            Item {
              required property var modelData
              width: 16; height: 16
              Image {
                anchors.fill: parent
                source: root.provider ? Resources.symbol(modelData.name, modelData.tone)
                                      : Resources.icon(modelData.name, modelData.tone)
                sourceSize.width: 64
                sourceSize.height: 64
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
                cache: false
              }
            }
          }
        }
      }
      function make() { return view.createObject(root) }
    })",
                    QUrl(QStringLiteral("qrc:/bench/icons.qml")));
  std::unique_ptr<QObject> root(
      component.createWithInitialProperties({{"icons", icons}, {"provider", provider}}));
  auto* rootItem = qobject_cast<QQuickItem*>(root.get());
  if (rootItem == nullptr) {
    std::fprintf(stderr, "icons view: %s\n", qPrintable(component.errorString()));
    std::exit(1);
  }
  rootItem->setParentItem(window.contentItem());
  window.grabWindow();
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
    QElapsedTimer timer;
    timer.start();
    QVariant made;
    QMetaObject::invokeMethod(root.get(), "make", Q_RETURN_ARG(QVariant, made));
    window.grabWindow();
    times.push_back(double(timer.nsecsElapsed()) / 1e6);
    delete made.value<QObject*>();
    settle();
  }
  return times;
}

double decodingMilliseconds(const QString& folder) {
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
    velmora::SymbolImageCache cache;
    QElapsedTimer timer;
    timer.start();
    cache.startDecoding(folder);
    cache.waitForDecoding();
    times.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  return velmora::bench::median(times);
}

}  // namespace

int main(int argc, char** argv) {
  velmora::bench::QuickBenchApplication app(argc, argv, QStringLiteral(VELMORA_RESOURCE_DIR));
  const QString folder = QStringLiteral(VELMORA_RESOURCE_DIR "/icons");
  const QVariantList icons = builtIcons(folder);
  // The application's worker is done long before its screens are built.
  velmora::SymbolImageCache::shared().startDecoding(folder);
  velmora::SymbolImageCache::shared().waitForDecoding();

  QQmlEngine engine;
  engine.addImportPath(QStringLiteral(":/"));
  QQuickWindow window;
  window.resize(1200, 800);
  window.setColor(QColor(18, 18, 20));
  window.show();
  settle();

  const std::vector<double> files = measure(engine, window, icons, false);
  const std::vector<double> provided = measure(engine, window, icons, true);
  const auto count = static_cast<double>(icons.size());
  velmora::bench::printFigure(
      {"icons-first-drawn", velmora::bench::median(provided), "ms"},
      velmora::bench::Figure{"icons-first-drawn-from-files", velmora::bench::median(files), "ms"});
  velmora::bench::printFigure(
      {"icon-first-drawn", velmora::bench::median(provided) * 1000 / count, "us"},
      velmora::bench::Figure{"icon-first-drawn-from-file",
                             velmora::bench::median(files) * 1000 / count, "us"});
  velmora::bench::printFigure({"icons-decoded", decodingMilliseconds(folder), "ms"});
  std::printf("icons: %d\n", static_cast<int>(icons.size()));
  return 0;
}
