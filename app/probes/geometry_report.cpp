#include "app/probes/geometry_report.h"

#include <QGuiApplication>
#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "core/platform/files.h"

namespace velmora {
namespace {

// Frames come in bursts (animations, scrolling): one write after the burst settles a little.
constexpr int kCoalesceMs = 80;
// New windows (the settings window, a second start of a sheet's window) are picked up this
// often, and a report is written even when nothing draws.
constexpr int kHeartbeatMs = 250;

std::string text(const QString& value) { return value.toStdString(); }

// The objectName of the item, else of the action or the menu it presents.
QString reportedName(const QQuickItem& item) {
  if (!item.objectName().isEmpty()) return item.objectName();
  for (const char* presented : {"action", "menu"}) {
    const QVariant value = item.property(presented);
    if (auto* object = value.value<QObject*>(); object != nullptr) return object->objectName();
  }
  return {};
}

// Shown on screen: visible itself and through its parents, none of them fully transparent,
// and not of zero size.
bool showing(const QQuickItem& item) {
  if (!item.isVisible() || item.width() <= 0 || item.height() <= 0) return false;
  for (const QQuickItem* at = &item; at != nullptr; at = at->parentItem()) {
    if (at->opacity() <= 0) return false;
  }
  return true;
}

// Display texts only: labels and buttons, never an input field's content.
bool hasDisplayText(const QQuickItem& item) {
  return item.inherits("QQuickText") || item.inherits("QQuickAbstractButton");
}

// An item's area (in its own coordinates) as the report places it: on the screen.
nlohmann::json placed(const QQuickItem& item, const QQuickWindow& window,
                      const std::string& windowName, const QString& name, const QRectF& area) {
  const QRectF scene = item.mapRectToScene(area);
  const QPoint topLeft = window.mapToGlobal(scene.topLeft().toPoint());
  return {{"name", text(name)},          {"window", windowName},
          {"x", topLeft.x()},            {"y", topLeft.y()},
          {"width", scene.width()},      {"height", scene.height()}};
}

// What an item draws itself rather than as items of its own (a grid row's cards, say), told by
// its reportedParts(): each {name, x, y, width, height, visible} in the item's coordinates.
// Looked up by name, so the report needs none of those items' code.
void describeParts(const QQuickItem& item, const QQuickWindow& window,
                   const std::string& windowName, nlohmann::json& items) {
  const QMetaObject* meta = item.metaObject();
  const int at = meta->indexOfMethod("reportedParts()");
  if (at < 0) return;
  const QMetaMethod method = meta->method(at);
  if (method.returnMetaType() != QMetaType::fromType<QVariantList>()) return;
  QVariantList parts;
  if (!method.invoke(const_cast<QQuickItem*>(&item), Qt::DirectConnection,
                     Q_RETURN_ARG(QVariantList, parts))) {
    return;
  }
  const bool itemShowing = showing(item);
  for (const QVariant& each : parts) {
    const QVariantMap part = each.toMap();
    const QString name = part.value(QStringLiteral("name")).toString();
    if (name.isEmpty()) continue;
    const QRectF area(part.value(QStringLiteral("x")).toReal(),
                      part.value(QStringLiteral("y")).toReal(),
                      part.value(QStringLiteral("width")).toReal(),
                      part.value(QStringLiteral("height")).toReal());
    nlohmann::json entry = placed(item, window, windowName, name, area);
    entry["visible"] = itemShowing && part.value(QStringLiteral("visible"), true).toBool() &&
                       !area.isEmpty();
    entry["enabled"] = item.isEnabled();
    entry["focus"] = false;
    items.push_back(std::move(entry));
  }
}

void describe(const QQuickItem& item, const QQuickWindow& window, const std::string& windowName,
              nlohmann::json& items) {
  const QString name = reportedName(item);
  if (!name.isEmpty()) {
    nlohmann::json entry =
        placed(item, window, windowName, name, QRectF(0, 0, item.width(), item.height()));
    entry["visible"] = showing(item);
    entry["enabled"] = item.isEnabled();
    entry["focus"] = item.hasActiveFocus();
    if (hasDisplayText(item)) entry["text"] = text(item.property("text").toString());
    // A slider's place (the volume, the playback position), as its accessible value tells it.
    if (item.inherits("QQuickSlider")) entry["value"] = item.property("value").toDouble();
    items.push_back(std::move(entry));
  }
  describeParts(item, window, windowName, items);
  for (const QQuickItem* child : item.childItems()) describe(*child, window, windowName, items);
}

}  // namespace

GeometryReport* GeometryReport::installIfRequested(QObject* parent) {
  const QString path = qEnvironmentVariable(kVariable);
  if (path.isEmpty()) return nullptr;
  return new GeometryReport(path, parent);
}

GeometryReport::GeometryReport(QString path, QObject* parent)
    : QObject(parent), path_(std::move(path)) {
  coalesce_.setSingleShot(true);
  coalesce_.setInterval(kCoalesceMs);
  connect(&coalesce_, &QTimer::timeout, this, &GeometryReport::write);
  auto* heartbeat = new QTimer(this);
  heartbeat->setInterval(kHeartbeatMs);
  connect(heartbeat, &QTimer::timeout, this, [this] {
    watchWindows();
    scheduleWrite();
  });
  heartbeat->start();
  watchWindows();
}

void GeometryReport::watchWindows() {
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    auto* quick = qobject_cast<QQuickWindow*>(window);
    if (quick == nullptr || quick->property("velmoraGeometryWatched").toBool()) continue;
    quick->setProperty("velmoraGeometryWatched", true);
    connect(quick, &QQuickWindow::frameSwapped, this, &GeometryReport::scheduleWrite);
  }
}

void GeometryReport::scheduleWrite() {
  if (!coalesce_.isActive()) coalesce_.start();
}

void GeometryReport::write() {
  nlohmann::json windows = nlohmann::json::array();
  nlohmann::json items = nlohmann::json::array();
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    auto* quick = qobject_cast<QQuickWindow*>(window);
    if (quick == nullptr || !quick->isVisible()) continue;
    const std::string name = text(quick->objectName());
    const QPoint origin = quick->mapToGlobal(QPoint(0, 0));
    windows.push_back({{"name", name},
                       {"x", origin.x()},
                       {"y", origin.y()},
                       {"width", quick->width()},
                       {"height", quick->height()},
                       {"active", quick->isActive()}});
    describe(*quick->contentItem(), *quick, name, items);
  }
  const nlohmann::json report = {
      {"serial", ++serial_}, {"windows", std::move(windows)}, {"items", std::move(items)}};
  writeFileAtomically(std::filesystem::path(path_.toStdString()), report.dump(),
                      WriteDurability::unsynced);
}

}  // namespace velmora
