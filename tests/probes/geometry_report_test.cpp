#include "app/probes/geometry_report.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "probes/quick_window.h"

namespace velmora {
namespace {

using testing::QuickWindow;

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

Written writeReport(const QString& path) {
  GeometryReport report(path, nullptr);
  report.write();
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  const std::string bytes = file.readAll().toStdString();
  return {nlohmann::json::parse(bytes), bytes};
}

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
  EXPECT_EQ((*entry(report, "transparent"))["visible"], false);

  // A slider tells its place; other controls have none.
  ASSERT_NE(entry(report, "Ses seviyesi"), nullptr);
  EXPECT_EQ((*entry(report, "Ses seviyesi"))["value"], 35.0);
  EXPECT_FALSE(title->contains("value"));

  // Input fields are placed, but what they hold never reaches the file.
  ASSERT_NE(entry(report, "Şifre"), nullptr);
  EXPECT_FALSE(entry(report, "Şifre")->contains("text"));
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
  qunsetenv(GeometryReport::kVariable);
  ASSERT_NE(report, nullptr);
  // Frames and the heartbeat write it by themselves, with a growing serial.
  ASSERT_TRUE(testing::eventually([&] { return QFile::exists(path); }));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_GE(nlohmann::json::parse(file.readAll().toStdString())["serial"].get<int>(), 1);
  EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            QFileDevice::Permissions());
}

}  // namespace
}  // namespace velmora
