#include "app/shell/application_objects.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QtQml>

#include "app/settings/app_settings.h"
#include "app/shell/font_warmup.h"
#include "app/shell/sliced_incubation_controller.h"
#include "app/shell/start_trace_marks.h"
#include "app/state/app_store.h"

namespace velmora {

void registerApplicationObjects(AppStore* store, AppSettings* settings) {
  qmlRegisterSingletonInstance("Velmora.App", 1, 0, "AppStore", store);
  qmlRegisterSingletonInstance("Velmora.App", 1, 0, "AppSettings", settings);
  static StartTraceMarks marks;
  qmlRegisterSingletonInstance("Velmora.App", 1, 0, "StartTrace", &marks);
  qmlRegisterType<StartTraceMark>("Velmora.App", 1, 0, "StartTraceMark");
  qmlRegisterSingletonInstance("Velmora.App", 1, 0, "FontWarmup", &FontWarmup::shared());
}

void applyApplicationFont() {
  if (!QFontDatabase::families().contains(QStringLiteral("Inter"))) return;
  QFont font(QStringLiteral("Inter"));
  font.setPixelSize(13);
  QGuiApplication::setFont(font);
}

void prepareEngine(QQmlEngine& engine) {
  engine.addImportPath(QStringLiteral(":/"));
  new SlicedIncubationController(engine);
}

}  // namespace velmora
