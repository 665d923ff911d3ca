#include <QGuiApplication>
#include <QQuickStyle>

#include <gtest/gtest.h>

#include "app/components/resource_lookup.h"
#include "app/player_core/vlc_instance.h"
#include "app/shell/application_objects.h"
#include "app/shell/qml_plugins.h"

// The player screen renders offscreen on the software scene graph (unless the Xvfb test asks
// for a real display); the engine plays into the dummy audio output.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  velmora::applyApplicationFont();
  velmora::setApplicationResourceDirectory(QStringLiteral(VELMORA_RESOURCE_DIR));
  velmora::VLCInstance::setExtraOptions({"--aout=dummy"});
  return RUN_ALL_TESTS();
}
