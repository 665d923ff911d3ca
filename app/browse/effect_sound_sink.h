#pragma once

#include <memory>

#include <QUrl>

#include "app/browse/sound_sink.h"

class QSoundEffect;

namespace velmora {

// A sound file played through QSoundEffect, which reads the whole file into memory once. Without
// an audio device it still loads and plays silently.
class EffectSoundSink final : public SoundSink {
 public:
  EffectSoundSink(const QUrl& file, double volume);
  ~EffectSoundSink() override;

  void restart() override;
  QSoundEffect& effect() { return *effect_; }

  // The poster sound: "poster_move.wav" among the application's resources at volume 0.6; null
  // when the build's resources hold no such file.
  static std::unique_ptr<EffectSoundSink> posterMove();

 private:
  std::unique_ptr<QSoundEffect> effect_;
};

}  // namespace velmora
