#include <QtQml/qqmlextensionplugin.h>
#include <QGuiApplication>
#include <QQuickStyle>

#include <gtest/gtest.h>

#include "app/components/resource_lookup.h"
#include "app/shell/application_objects.h"

Q_IMPORT_QML_PLUGIN(Velmora_StylePlugin)
Q_IMPORT_QML_PLUGIN(Velmora_ComponentsPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_AccessPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_UpdatePlugin)

// The sheet renders offscreen on the software scene graph, so pictures do not depend on a GPU.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  velmora::applyApplicationFont();
  velmora::setApplicationResourceDirectory(QStringLiteral(VELMORA_RESOURCE_DIR));
  return RUN_ALL_TESTS();
}
