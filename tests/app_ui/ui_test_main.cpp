#include <QGuiApplication>
#include <QQuickStyle>

#include <gtest/gtest.h>

#include "app/browse/poster_sound.h"
#include "app/components/resource_lookup.h"
#include "app/payment_web/payment_browser_model.h"
#include "app/shell/application_objects.h"
#include "app/shell/qml_plugins.h"
#include "app_ui/counting_sound_sink.h"
#include "app_ui/ui_fixture.h"
#include "core/platform/user_defaults.h"

// The screens render offscreen on the software scene graph, so pictures do not depend on a GPU.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
  velmora::PaymentBrowserModel::prepareProcess();
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationVersion(QStringLiteral("0.1.0"));
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  velmora::applyApplicationFont();
  velmora::setApplicationResourceDirectory(QStringLiteral(VELMORA_RESOURCE_DIR));
  // The poster sound of the screens: counted, never heard.
  velmora::PosterSound sound(velmora::testing::posterSoundDefaults(),
                             std::make_unique<velmora::testing::CountingSoundSink>());
  velmora::PosterSound::installShared(&sound);
  const int result = RUN_ALL_TESTS();
  for (const auto& end : velmora::testing::endsOfRun()) end();
  velmora::PosterSound::installShared(nullptr);
  return result;
}
