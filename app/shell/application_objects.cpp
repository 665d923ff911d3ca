/*
 * Sets the process-wide font and prepares a QML engine, which should happen before the engine
 * loads the application's modules.
 */
#include "app/shell/application_objects.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlEngine>

#include "app/shell/sliced_incubation_controller.h"

namespace velmora {

void applyApplicationFont() {
  if (!QFontDatabase::families().contains(QStringLiteral("Inter"))) return;
  QFont font(QStringLiteral("Inter"));
  font.setPixelSize(13);
  QGuiApplication::setFont(font);
}

void prepareEngine(QQmlEngine& engine) {
  engine.addImportPath(QStringLiteral(":/"));
  // The engine becomes the parent and deletes the controller.
  new SlicedIncubationController(engine);
}

}  // namespace velmora
