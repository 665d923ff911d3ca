/*
 * Opens small QML windows, has GeometryReport describe them as JSON and checks the result: places
 * on the screen, texts, visibility, and that typed text stays out. Two tests go through
 * writeReport(), which writes and reads the file at once, and entry(), which finds an item by
 * name. The environment test instead waits for the file that the installed reporter writes by
 * itself. Places are compared with the window's actual origin, since the platform need not honour
 * the x and y asked for.
 */
#include "app/probes/geometry_report.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtQml/qqml.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "probes/quick_window.h"

namespace velmora {
namespace {

using testing::QuickWindow;

// Each item stands for a reporting rule. The first Button has no objectName, so its name can only
// come from its action; the two field texts are searched for later and must not occur elsewhere in
// the window.
constexpr const char* kWindow = R"(
import QtQuick
import QtQuick.Controls
Window {
    objectName: "testWindow"
    x: 40; y: 30; width: 400; height: 300; visible: true
    Action { id: quit; objectName: "quitAction"; text: "Çık" }
    Column {
        x: 10; y: 20
        Text { objectName: "title"; text: "Başlık" }
        TextField { objectName: "Şifre"; text: "gizli-parola"; echoMode: TextInput.Password }
        TextField { objectName: "E-posta"; text: "kisi@example.com" }
        Button { action: quit }
        Button { objectName: "hidden"; visible: false; text: "Gizli" }
        Slider { objectName: "Ses seviyesi"; from: 0; to: 100; value: 35 }
        Item {
            opacity: 0
            width: 10; height: 10
            Rectangle { objectName: "transparent"; width: 10; height: 10 }
        }
    }
}
)";

struct Written {
  nlohmann::json report;
  std::string bytes;
};

// Calls write() directly, so neither a frame nor a timer is awaited. A missing or empty file also
// makes parse() throw, which fails the test.
Written writeReport(const QString& path) {
  GeometryReport report(path, nullptr);
  report.write();
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  const std::string bytes = file.readAll().toStdString();
  return {nlohmann::json::parse(bytes), bytes};
}

// Returns the first match as a pointer into `report`, which must outlive it. The const operator[]
// does not add keys: "items" and each "name" have to be there.
const nlohmann::json* entry(const nlohmann::json& report, const std::string& name) {
  for (const nlohmann::json& item : report["items"]) {
    if (item["name"] == name) return &item;
  }
  return nullptr;
}

TEST(GeometryReport, NamesPlacesAndShowsControlsButNeverFieldContent) {
  QuickWindow quick(kWindow);
  ASSERT_NE(quick.window, nullptr);
  ASSERT_TRUE(testing::eventually([&] { return quick.window->isExposed(); }));
  QTemporaryDir dir;
  const Written written = writeReport(dir.filePath("geometry.json"));
  const nlohmann::json& report = written.report;

  ASSERT_EQ(report["windows"].size(), 1u);
  EXPECT_EQ(report["windows"][0]["name"], "testWindow");
  const QPoint origin = quick.window->mapToGlobal(QPoint(0, 0));

  // Screen coordinates: the window's origin plus the item's place in it.
  const nlohmann::json* title = entry(report, "title");
  ASSERT_NE(title, nullptr);
  // The title is the Column's first child and sits at its corner, 10, 20; with the origin at 40,
  // 30 it is expected at 50, 50.
  EXPECT_EQ((*title)["x"], origin.x() + 10);
  EXPECT_EQ((*title)["y"], origin.y() + 20);
  EXPECT_EQ((*title)["text"], "Başlık");
  EXPECT_EQ((*title)["visible"], true);

  // A control without a name of its own is named after the action it presents.
  const nlohmann::json* action = entry(report, "quitAction");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ((*action)["text"], "Çık");
  EXPECT_EQ((*action)["enabled"], true);

  // Hidden, or under a fully transparent parent: reported, but not showing.
  ASSERT_NE(entry(report, "hidden"), nullptr);
  EXPECT_EQ((*entry(report, "hidden"))["visible"], false);
  ASSERT_NE(entry(report, "transparent"), nullptr);
  // Opacity 0 on the parent leaves the child's isVisible() true, so this takes more than reading
  // that flag.
  EXPECT_EQ((*entry(report, "transparent"))["visible"], false);

  // A slider tells its place; other controls have none.
  ASSERT_NE(entry(report, "Ses seviyesi"), nullptr);
  // The slider's own value, not its share of the range, which would be 0.35.
  EXPECT_EQ((*entry(report, "Ses seviyesi"))["value"], 35.0);
  EXPECT_FALSE(title->contains("value"));

  // Input fields are placed, but what they hold never reaches the file.
  ASSERT_NE(entry(report, "Şifre"), nullptr);
  EXPECT_FALSE(entry(report, "Şifre")->contains("text"));
  // Searching the bytes catches the text under any key. Both strings are ASCII without characters
  // that JSON escapes, so they would appear unchanged.
  EXPECT_EQ(written.bytes.find("gizli-parola"), std::string::npos);
  EXPECT_EQ(written.bytes.find("kisi@example.com"), std::string::npos);
}

TEST(GeometryReport, OnlyWhenTheEnvironmentAsksAndPrivateToItsOwner) {
  QObject parent;
  qunsetenv(GeometryReport::kVariable);
  EXPECT_EQ(GeometryReport::installIfRequested(&parent), nullptr);

  QuickWindow quick(kWindow);
  QTemporaryDir dir;
  const QString path = dir.filePath("geometry.json");
  qputenv(GeometryReport::kVariable, path.toUtf8());
  GeometryReport* report = GeometryReport::installIfRequested(&parent);
  // Cleared before the ASSERT, so that a failure cannot leave it set for later tests.
  qunsetenv(GeometryReport::kVariable);
  ASSERT_NE(report, nullptr);
  // Frames and the heartbeat write it by themselves, with a growing serial.
  ASSERT_TRUE(testing::eventually([&] { return QFile::exists(path); }));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_GE(nlohmann::json::parse(file.readAll().toStdString())["serial"].get<int>(), 1);
  // No read bit for group or others may remain: 0600 passes, 0640 leaves ReadGroup and fails.
  EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            QFileDevice::Permissions());
}

// An item that draws two named parts itself, one of them hidden.
class DrawnParts : public QQuickItem {
  Q_OBJECT

 public:
  // Places are in the item's own coordinates. The second part fills the lower right corner of the
  // first: 23 + 22 = 5 + 40 and 42 + 25 = 7 + 60.
  Q_INVOKABLE QVariantList reportedParts() const {
    return {QVariantMap{{"name", "Kart"}, {"x", 5.0}, {"y", 7.0}, {"width", 40.0},
                        {"height", 60.0}, {"visible", true}},
            QVariantMap{{"name", "Kart seçenekleri"}, {"x", 23.0}, {"y", 42.0},
                        {"width", 22.0}, {"height", 25.0}, {"visible", false}}};
  }
};

TEST(GeometryReport, ReportsThePartsAnItemDrawsItselfAtTheirPlaces) {
  // Must precede the QuickWindow below, whose QML imports Probes.Test.
  qmlRegisterType<DrawnParts>("Probes.Test", 1, 0, "DrawnParts");
  QuickWindow quick(R"(
import QtQuick
import Probes.Test
Window {
    width: 300; height: 200; visible: true
    Item {
        x: 30; y: 20
        DrawnParts { objectName: "row"; x: 100; y: 50; width: 200; height: 80 }
        DrawnParts { x: 10; y: 110; width: 200; height: 80; visible: false }
    }
}
)");
  ASSERT_NE(quick.window, nullptr);
  ASSERT_TRUE(testing::eventually([&] { return quick.window->isExposed(); }));
  QTemporaryDir dir;
  const nlohmann::json report = writeReport(dir.filePath("geometry.json")).report;
  const QPoint origin = quick.window->mapToGlobal(QPoint(0, 0));

  // The item itself, then its parts in its own coordinates, taken to the screen's.
  ASSERT_NE(entry(report, "row"), nullptr);
  std::vector<nlohmann::json> cards;
  std::vector<nlohmann::json> options;
  for (const nlohmann::json& item : report["items"]) {
    if (item["name"] == "Kart") cards.push_back(item);
    if (item["name"] == "Kart seçenekleri") options.push_back(item);
  }
  // Two of each: the hidden item's parts are reported too, after those of "row", which is declared
  // first.
  ASSERT_EQ(cards.size(), 2u);
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(cards[0]["x"], origin.x() + 30 + 100 + 5);
  EXPECT_EQ(cards[0]["y"], origin.y() + 20 + 50 + 7);
  EXPECT_EQ(cards[0]["width"], 40.0);
  EXPECT_EQ(cards[0]["height"], 60.0);
  EXPECT_EQ(cards[0]["visible"], true);
  EXPECT_EQ(options[0]["x"], origin.x() + 30 + 100 + 23);
  EXPECT_EQ(options[0]["y"], origin.y() + 20 + 50 + 42);
  // A part the item hides, or any part of a hidden item, does not show.
  EXPECT_EQ(options[0]["visible"], false);
  // The part itself says visible; its item is hidden, and that wins.
  EXPECT_EQ(cards[1]["visible"], false);
  EXPECT_EQ(cards[1]["x"], origin.x() + 30 + 10 + 5);
}

}  // namespace
}  // namespace velmora

#include "geometry_report_test.moc"
