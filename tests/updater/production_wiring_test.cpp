// This build's own wiring: on Linux no check offers anything, so nothing is downloaded,
// written, opened or run.
#include <QDir>
#include <QTemporaryDir>

#include <fstream>

#include "app/update/update_texts.h"
#include "core/model/velmora_error.h"
#include "core/platform/endpoints.h"
#include "core/update/update_platform.h"
#include "updater_fixture.h"

namespace velmora::testing {
namespace {

TEST_F(UpdaterTest, ProductionWiringFindsNoCompatibleUpdateAndTouchesNoFile) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  // qgetenv returns a null array for an unset variable and an empty one for a variable set to
  // nothing; the end of the test needs that difference to restore the right state.
  const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
  // Set before the environment is built, so that a cache path taken from it would lie in the
  // watched directory.
  qputenv("XDG_CACHE_HOME", home.path().toUtf8());
  serveUpdate(imageBytes(5000));

  Endpoints endpoints = Endpoints::fromBuildSettings();
  // Only the address and the extra certificate authority are changed; the rest of the wiring is
  // the build's own.
  endpoints.webBaseURL = webBaseURL();
  endpoints.extraCACertificatesPEM = host_.authority().caPem().toStdString();
  MacUpdaterEnvironment environment = MacUpdaterEnvironment::production(endpoints);
  MacUpdater updater(environment);
  checkAndWait(updater);
  updater.download();  // nothing offered: refused

  EXPECT_EQ(updater.message().toStdString(), update_texts::noCompatibleUpdate);
  EXPECT_FALSE(updater.hasDescriptor());
  EXPECT_FALSE(updater.downloading());
  // One request shows that the check really reached the host before it found nothing compatible.
  EXPECT_EQ(host_.requestsTo(kManifestPath).size(), 1);
  EXPECT_TRUE(host_.requestsTo(QString::fromStdString(imagePath())).isEmpty());
  // Hidden entries count too, so a dot file would also be noticed.
  EXPECT_TRUE(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

  // Even an image handed over directly is neither verified nor opened.
  const std::filesystem::path image = std::filesystem::path(home.path().toStdString()) / "x.dmg";
  std::ofstream(image) << "image";
  EXPECT_THROW(environment.verifyImage(image, NativeUpdateDescriptor{}), VelmoraError);
  EXPECT_THROW(environment.platform->openImage(image), VelmoraError);
  EXPECT_FALSE(std::filesystem::exists(image.parent_path() / "VerifiedImage"));

  if (savedCache.isNull()) {
    qunsetenv("XDG_CACHE_HOME");
  } else {
    qputenv("XDG_CACHE_HOME", savedCache);
  }
}

}  // namespace
}  // namespace velmora::testing
