// The libraries the application's start loads, as the dynamic loader lists them without running
// the program: the player's engine, the sound player, the web engine, the picture scaler and the
// keyring come with their first use, never with the start; the sound player's module is where
// the first sound looks for it.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The sonames (before "=>") the loader would map for `program`; empty when it could not say.
QStringList loadedAtStart(const QString& program) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
  process.setProcessEnvironment(environment);
  process.start(program, {});
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
  QStringList names;
  for (const QString& line : QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n')) {
    const QString name = line.trimmed().section(QLatin1Char(' '), 0, 0);
    if (!name.isEmpty()) names << QFileInfo(name).fileName();
  }
  return names;
}

TEST(StartLibraries, OnlyWhatTheFirstFrameNeeds) {
  const QStringList loaded = loadedAtStart(QStringLiteral(VELMORA_APP_BINARY));
  // The listing itself works: the toolkit is there.
  ASSERT_TRUE(loaded.contains(QStringLiteral("libQt6Quick.so.6")))
      << loaded.join(' ').toStdString();
  struct Deferred {
    const char* prefix;
    const char* loadedBy;
  };
  const std::vector<Deferred> deferred = {
      {"libvlc.so", "the first playback"},
      {"libvlccore.so", "the first playback"},
      {"libQt6Multimedia.so", "the first poster sound"},
      {"libpulse.so", "the first poster sound"},
      {"libsndfile.so", "the first poster sound"},
      {"libQt6WebEngineCore.so", "the first payment page"},
      {"libQt6WebEngineQuick.so", "the first payment page"},
      {"libswscale.so", "the first video picture"},
      {"libavutil.so", "the first video picture"},
      {"libsecret-1.so", "the keyring's first use"},
      {"libgio-2.0.so", "the keyring's first use"},
      {"libgobject-2.0.so", "the keyring's first use"},
  };
  for (const Deferred& library : deferred) {
    for (const QString& name : loaded) {
      EXPECT_FALSE(name.startsWith(QLatin1String(library.prefix)))
          << name.toStdString() << " is loaded at start; it belongs to " << library.loadedBy;
    }
  }
}

TEST(StartLibraries, TheSoundPlayerModuleIsBesideTheExecutable) {
  const QFileInfo module(QStringLiteral(VELMORA_EFFECT_SOUND_MODULE_PATH));
  EXPECT_TRUE(module.exists());
  EXPECT_EQ(module.dir(), QFileInfo(QStringLiteral(VELMORA_APP_BINARY)).dir());
}

}  // namespace
