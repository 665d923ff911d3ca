// The poster sound: once per new key in a row, the stored setting read before each play (absent
// or not a Boolean counts as on), its player loaded with the first play, and QSoundEffect loading
// the build's sound file.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSoundEffect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/browse/effect_sound_sink.h"
#include "app/browse/on_demand_sound_sink.h"
#include "app/browse/poster_sound.h"
#include "app/components/resource_lookup.h"
#include "core/platform/user_defaults.h"

namespace velmora {
namespace {

class CountingSink final : public SoundSink {
 public:
  explicit CountingSink(int* plays) : plays_(plays) {}
  void restart() override { ++*plays_; }

 private:
  int* plays_;
};

TEST(PosterSoundTest, OncePerNewKeyObeyingTheStoredSetting) {
  // What is stored under the key before the play: none, a Boolean, or text.
  enum class Stored { none, on, off, text };
  struct Step {
    Stored stored;
    const char* key;
    bool plays;
  };
  const std::vector<Step> steps = {
      {Stored::none, "scope:movie::1", true},  // a fresh installation: on
      {Stored::none, "scope:movie::1", false},
      {Stored::none, "scope:movie::2", true},
      {Stored::none, "scope:movie::1", true},  // "a", "b", "a" plays three times
      {Stored::off, "scope:movie::3", false},
      {Stored::on, "scope:movie::3", false},  // remembered while off: no replay
      {Stored::on, "scope:movie::4", true},
      {Stored::text, "scope:movie::5", true},  // "false" as text is not a Boolean
      {Stored::off, "scope:movie::6", false},
      {Stored::none, "scope:movie::1", true},  // the setting removed again
  };
  auto defaults = std::make_shared<MemoryUserDefaults>();
  int plays = 0;
  PosterSound sound(defaults, std::make_unique<CountingSink>(&plays));
  for (const Step& step : steps) {
    switch (step.stored) {
      case Stored::none: defaults->remove(PosterSound::kEnabledKey); break;
      case Stored::on: defaults->setBool(PosterSound::kEnabledKey, true); break;
      case Stored::off: defaults->setBool(PosterSound::kEnabledKey, false); break;
      case Stored::text: defaults->setString(PosterSound::kEnabledKey, "false"); break;
    }
    const int before = plays;
    sound.play(QString::fromUtf8(step.key));
    EXPECT_EQ(plays - before, step.plays ? 1 : 0) << step.key;
    EXPECT_EQ(sound.lastKey(), QString::fromUtf8(step.key));
  }
}

TEST(PosterSoundTest, WithoutTheSoundFileKeysAreStillRemembered) {
  const QString saved = applicationResourceDirectory();
  QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());
  setApplicationResourceDirectory(empty.path());
  EXPECT_EQ(OnDemandSoundSink::posterMove(), nullptr);
  setApplicationResourceDirectory(saved);

  PosterSound sound(nullptr, nullptr);
  sound.play(QStringLiteral("a"));
  EXPECT_EQ(sound.lastKey(), QStringLiteral("a"));
}

TEST(PosterSoundTest, TheSharedInstanceIsTheInstalledOne) {
  PosterSound& fallback = PosterSound::shared();  // silent when nothing is installed
  fallback.play(QStringLiteral("x"));
  {
    PosterSound installed(nullptr, nullptr);
    PosterSound::installShared(&installed);
    EXPECT_EQ(&PosterSound::shared(), &installed);
  }
  // Destroying the installed one uninstalls it rather than leaving it dangling.
  EXPECT_EQ(&PosterSound::shared(), &fallback);
  PosterSound::installShared(nullptr);
}

TEST(PosterSoundFileTest, ThePlayerIsLoadedWithTheFirstPlayOnly) {
  struct Case {
    const char* name;
    QString module;
    OnDemandSoundSink::State afterPlays;
  };
  const std::vector<Case> cases = {
      {"the build's module", QStringLiteral(VELMORA_EFFECT_SOUND_MODULE_PATH),
       OnDemandSoundSink::State::loaded},
      {"no such file", QStringLiteral("/nonexistent/velmora_effect_sound.so"),
       OnDemandSoundSink::State::unavailable},
      {"a library without the entry point", QStringLiteral("libQt6Core.so.6"),
       OnDemandSoundSink::State::unavailable},
  };
  const QUrl file = resourceURL(QStringLiteral(VELMORA_RESOURCE_DIR), QStringLiteral("poster_move"),
                                QStringLiteral("wav"));
  ASSERT_FALSE(file.isEmpty());
  for (const Case& c : cases) {
    OnDemandSoundSink sink(file, 0.6, c.module);
    EXPECT_EQ(sink.state(), OnDemandSoundSink::State::notLoaded) << c.name;
    // Twice: a failed load is not retried, a loaded player is reused; neither throws or crashes.
    sink.restart();
    sink.restart();
    QCoreApplication::processEvents();
    EXPECT_EQ(sink.state(), c.afterPlays) << c.name;
  }
}

TEST(PosterSoundFileTest, ThePosterMoveIsTheBuildsWavAtSixTenths) {
  setApplicationResourceDirectory(QStringLiteral(VELMORA_RESOURCE_DIR));
  const std::unique_ptr<OnDemandSoundSink> posterMove = OnDemandSoundSink::posterMove();
  ASSERT_NE(posterMove, nullptr);
  EXPECT_EQ(posterMove->state(), OnDemandSoundSink::State::notLoaded);
  EXPECT_DOUBLE_EQ(posterMove->volume(), 0.6);

  EffectSoundSink sink(posterMove->file(), posterMove->volume());
  QSoundEffect& effect = sink.effect();
  EXPECT_FLOAT_EQ(effect.volume(), 0.6f);
  QElapsedTimer timer;
  timer.start();
  while (effect.status() != QSoundEffect::Ready && effect.status() != QSoundEffect::Error &&
         timer.elapsed() < 10'000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  EXPECT_EQ(effect.status(), QSoundEffect::Ready);
  sink.restart();  // no audio device here: it plays silently, without failing
  QCoreApplication::processEvents();
}

}  // namespace
}  // namespace velmora
