#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QQuickWindow;

namespace velmora {

// A read-only picture of where the windows' named controls are, for tests that drive the
// real application with the window system's input events. Written only when the process was
// started with VELMORA_GEOMETRY_REPORT naming a file; the application never reads it, so it
// cannot steer anything.
//
// The file is one JSON object, replaced atomically (mode 0600) shortly after frames were
// drawn and a few times a second besides: {"serial": N, "windows": [{"name", "x", "y", "width",
// "height", "active"}], "items": [{"name", "window", "x", "y", "width", "height", "visible",
// "enabled", "focus", "text"?, "value"?}]}, rectangles in screen coordinates, "value" a slider's.
// An item is named by its objectName, or, without one, by the objectName of the action or the menu
// it presents (menu items, menu bar entries). An item that draws named parts itself (a grid row's
// cards) lists them by a Q_INVOKABLE QVariantList reportedParts() const, each part a map
// {name, x, y, width, height, visible} in the item's coordinates; they are reported as items
// under it. Only display texts are reported, never what an input field holds.
class GeometryReport : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kVariable = "VELMORA_GEOMETRY_REPORT";

  // The report the environment asks for, owned by `parent`; nothing when it asks for none.
  static GeometryReport* installIfRequested(QObject* parent);

  GeometryReport(QString path, QObject* parent);

  // Writes the report now.
  void write();

 private:
  void watchWindows();
  void scheduleWrite();

  QString path_;
  QTimer coalesce_;
  qint64 serial_ = 0;
};

}  // namespace velmora
