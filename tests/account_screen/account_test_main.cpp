/*
 * Runs the account screen tests without a display: the platform and the renderer are chosen
 * through the environment before the application object exists, and the window the tests share is
 * closed after the last one, while that application still lives.
 */
#include <QGuiApplication>
#include <QQuickStyle>

#include <gtest/gtest.h>

#include "app/components/resource_lookup.h"
#include "app/payment_web/payment_browser_model.h"
#include "app/shell/application_objects.h"
#include "app/shell/qml_plugins.h"
#include "account_fixture.h"

// Offscreen on the software scene graph, so pictures do not depend on a GPU.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
  velmora::PaymentBrowserModel::prepareProcess();
  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  velmora::applyApplicationFont();
  velmora::setApplicationResourceDirectory(QStringLiteral(VELMORA_RESOURCE_DIR));
  const int failed = RUN_ALL_TESTS();
  velmora::testing::closeAccountWindow();
  return failed;
}
