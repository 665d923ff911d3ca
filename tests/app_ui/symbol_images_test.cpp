// The build's icons served from memory: the decoded pictures against the files', a request
// before the worker is done, the provider's ids and sizes, and a SymbolIcon drawn against the
// same Image reading the file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QMutex>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <future>
#include <memory>
#include <vector>

#include "app/components/resource_lookup.h"
#include "app/components/resources.h"
#include "app/components/symbol_image_cache.h"
#include "app/components/symbol_image_provider.h"

namespace velmora::testing {
namespace {

// Icons from each folder that makes them, in several tones.
const std::vector<std::pair<QString, QString>> kIcons = {
    {"film", "secondary"}, {"film", "text"}, {"house", "accent"}, {"ellipsis", "secondary"},
    {"xmark", "text"},     {"heart", "gray"}};

QString iconFile(const QString& name, const QString& tone) {
  return Resources::iconFile(name, tone).toLocalFile();
}

// The build's icon files copied into a folder of their own, which a test may empty.
struct CopiedIcons {
  QTemporaryDir root;
  QString folder = root.filePath("icons");

  CopiedIcons() {
    QDir().mkpath(folder + "/VelmoraMac_VelmoraMac.bundle");
    for (const auto& [name, tone] : kIcons) {
      const QString file = name + "-" + tone + ".png";
      // One in the packaged subfolder, as a packaged build keeps them.
      const QString to = folder + (name == "house" ? "/VelmoraMac_VelmoraMac.bundle/" : "/") + file;
      EXPECT_TRUE(QFile::copy(iconFile(name, tone), to)) << to.toStdString();
      copies.push_back(to);
    }
  }
  std::vector<QString> copies;
};

// The item's rectangle in window pixels.
QRect frame(QQuickItem* item) {
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
}

bool uniform(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != image.pixel(0, 0)) return false;
    }
  }
  return true;
}

// The same pixels as a texture takes them: premultiplied, as the scene graph converts any other
// format.
void expectSamePixels(const QImage& shown, const QImage& expected, const std::string& what) {
  ASSERT_FALSE(expected.isNull()) << what;
  EXPECT_EQ(shown.size(), expected.size()) << what;
  EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied),
            expected.convertToFormat(QImage::Format_ARGB32_Premultiplied))
      << what;
}

TEST(SymbolImageCacheTest, ServesTheWorkersPicturesFromMemory) {
  CopiedIcons icons;
  std::vector<QImage> files;
  for (const QString& copy : icons.copies) files.emplace_back(copy);
  SymbolImageCache cache;
  cache.startDecoding(icons.folder);
  cache.waitForDecoding();
  // Gone from the disk: only the worker's pictures can answer, under any spelling of the path.
  for (const QString& copy : icons.copies) ASSERT_TRUE(QFile::remove(copy));
  for (std::size_t i = 0; i < icons.copies.size(); ++i) {
    const QString& copy = icons.copies[i];
    expectSamePixels(cache.image(copy), files[i], copy.toStdString());
    const QString respelt = QDir(icons.folder).filePath("./" + QFileInfo(copy).fileName());
    if (!copy.contains("bundle")) expectSamePixels(cache.image(respelt), files[i], respelt.toStdString());
  }
  EXPECT_TRUE(cache.image(icons.folder + "/missing-text.png").isNull());
  EXPECT_TRUE(cache.image(QString()).isNull());
}

TEST(SymbolImageCacheTest, ARequestBeforeTheWorkerIsDoneDecodesTheFileItself) {
  CopiedIcons icons;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  SymbolImageCache cache([released](const QString&) { released.wait(); });
  cache.startDecoding(icons.folder);
  for (const QString& copy : icons.copies) {
    expectSamePixels(cache.image(copy), QImage(copy), copy.toStdString());
  }
  release.set_value();
  cache.waitForDecoding();
  for (const QString& copy : icons.copies) {
    expectSamePixels(cache.image(copy), QImage(copy), copy.toStdString());
  }
  // A cache whose worker never ran still answers, and ends without one.
  SymbolImageCache idle;
  idle.waitForDecoding();
  expectSamePixels(idle.image(icons.copies.front()), QImage(icons.copies.front()), "idle");
}

// The files in the order a worker decodes them, each once.
struct DecodingOrder {
  QMutex mutex;
  std::vector<QString> files;
  void add(const QString& file) {
    QMutexLocker lock(&mutex);
    files.push_back(QDir::cleanPath(file));
  }
};

// An icon a screen names is decoded next, whatever the folder's order; each file once.
TEST(SymbolImageCacheTest, TheWantedIconsAreDecodedFirst) {
  CopiedIcons icons;
  DecodingOrder natural;
  {
    SymbolImageCache cache([&](const QString& file) { natural.add(file); });
    cache.startDecoding(icons.folder);
    cache.waitForDecoding();
  }
  ASSERT_EQ(natural.files.size(), icons.copies.size());
  const QString wanted = natural.files.back();

  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> first;
  DecodingOrder order;
  SymbolImageCache cache([&](const QString& file) {
    order.add(file);
    if (file == natural.files.front()) {
      first.set_value();
      released.wait();
    }
  });
  cache.startDecoding(icons.folder);
  first.get_future().wait();
  cache.want(wanted);
  cache.want(icons.folder + "/missing-text.png");  // not in the folder: nothing to decode
  release.set_value();
  cache.waitForDecoding();
  ASSERT_EQ(order.files.size(), icons.copies.size());
  EXPECT_EQ(order.files[1], wanted);
  std::sort(order.files.begin(), order.files.end());
  EXPECT_EQ(std::unique(order.files.begin(), order.files.end()), order.files.end());
}

TEST(SymbolImageProviderTest, AnswersEachIconInItsToneAndNothingElse) {
  SymbolImageProvider provider;
  for (const auto& [name, tone] : kIcons) {
    QSize size;
    const QImage shown = provider.requestImage(name + "/" + tone, &size, QSize(64, 64));
    expectSamePixels(shown, QImage(iconFile(name, tone)), (name + "/" + tone).toStdString());
    EXPECT_EQ(size, shown.size());
  }
  // The tones stay apart.
  const QImage secondary = provider.requestImage("film/secondary", nullptr, {});
  const QImage text = provider.requestImage("film/text", nullptr, {});
  EXPECT_NE(secondary, text);
  for (const QString id : {"nosuch/text", "film/nosuchtone", "film", "/text", "film/", ""}) {
    QSize size(-1, -1);
    EXPECT_TRUE(provider.requestImage(id, &size, QSize(64, 64)).isNull()) << id.toStdString();
  }
}

// As an Image's sourceSize has the image reader scale the file, never larger than the build's.
TEST(SymbolImageProviderTest, ScalesDownAsTheReaderScalesTheFile) {
  SymbolImageProvider provider;
  const QString file = iconFile("house", "secondary");
  const QSize built = QImage(file).size();
  struct Case {
    QSize requested;
    QSize read;  // what the reader is asked for; invalid: the file as it is
  };
  for (const Case& c : std::vector<Case>{{{}, {}},
                                         {built, {}},
                                         {built * 2, {}},
                                         {{32, 32}, {32, 32}},
                                         {{20, 0}, {20, 20}},
                                         {{0, 16}, {16, 16}},
                                         {{40, 24}, {24, 24}}}) {
    QImageReader reader(file);
    if (c.read.isValid()) reader.setScaledSize(c.read);
    QSize size;
    expectSamePixels(provider.requestImage("house/secondary", &size, c.requested), reader.read(),
                     std::to_string(c.requested.width()) + "x" + std::to_string(c.requested.height()));
    EXPECT_EQ(size, built);
  }
}

TEST(SymbolImageProviderTest, ResourcesNameTheProvidersIconsOnlyForIconsTheBuildMakes) {
  Resources resources;
  EXPECT_EQ(resources.symbol("film", "secondary"), QUrl("image://symbol/film/secondary"));
  EXPECT_TRUE(resources.symbol("nosuch", "secondary").isEmpty());
  EXPECT_TRUE(resources.symbol("film", "nosuchtone").isEmpty());
  EXPECT_TRUE(resources.symbol("", "text").isEmpty());
}

// A SymbolIcon in an engine of its own (its Resources installs the provider there) against the
// same Image reading the file, at the sizes the screens draw them.
TEST(SymbolImageProviderTest, ASymbolIconDrawsTheFilesPixels) {
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral(":/"));
  QQmlComponent component(&engine);
  component.setData(R"(
    import QtQuick
    import Velmora.Components
    Rectangle {
      color: "#282529"
      width: 400; height: 200
      Column {
        objectName: "rows"
        Repeater {
          model: [{ name: "film", tone: "secondary", size: 30 }, { name: "house", tone: "accent", size: 16 },
                  { name: "ellipsis", tone: "secondary", size: 13 }, { name: "xmark", tone: "text", size: 22 },
                  { name: "heart", tone: "gray", size: 64 }]
          Row {
            objectName: "symbolRow"
            required property var modelData
            SymbolIcon { name: modelData.name; tone: modelData.tone; size: modelData.size }
            Item {
              width: modelData.size; height: modelData.size
              Image {
                anchors.fill: parent
                source: Resources.icon(modelData.name, modelData.tone)
                sourceSize.width: 64
                sourceSize.height: 64
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
              }
            }
          }
        }
      }
    })",
                    QUrl(QStringLiteral("qrc:/tests/symbol_icons.qml")));
  std::unique_ptr<QObject> root(component.create());
  ASSERT_NE(root, nullptr) << component.errorString().toStdString();
  QQuickWindow window;
  window.resize(400, 200);
  qobject_cast<QQuickItem*>(root.get())->setParentItem(window.contentItem());
  window.show();
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  const QImage shown = window.grabWindow();
  ASSERT_NE(engine.imageProvider(SymbolImageProvider::name()), nullptr);
  QList<QQuickItem*> rows = root->findChild<QQuickItem*>(QStringLiteral("rows"))->childItems();
  rows.removeIf([](QQuickItem* item) { return item->objectName() != QStringLiteral("symbolRow"); });
  ASSERT_EQ(rows.size(), 5);
  for (QQuickItem* row : rows) {
    ASSERT_EQ(row->childItems().size(), 2);
    const QRect icon = frame(row->childItems().at(0));
    const QRect file = frame(row->childItems().at(1));
    ASSERT_EQ(icon.size(), file.size());
    const QImage drawn = shown.copy(icon);
    EXPECT_EQ(drawn, shown.copy(file)) << "row at " << icon.y();
    EXPECT_FALSE(uniform(drawn)) << "row at " << icon.y();
  }
}

}  // namespace
}  // namespace velmora::testing
