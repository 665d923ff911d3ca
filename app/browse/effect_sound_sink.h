#pragma once

#include <memory>

#include <QUrl>

#include "app/browse/sound_sink.h"

class QSoundEffect;

namespace velmora {

// A sound file played through QSoundEffect, which reads the whole file into memory once. Without
// an audio device it still loads and plays silently. It lives in the module the application
// loads with the first sound (on_demand_sound_sink.h), so QtMultimedia stays out of the start.
class EffectSoundSink final : public SoundSink {
 public:
  EffectSoundSink(const QUrl& file, double volume);
  ~EffectSoundSink() override;

  void restart() override;
  QSoundEffect& effect() { return *effect_; }

 private:
  std::unique_ptr<QSoundEffect> effect_;
};

}  // namespace velmora

// The module's entry point, looked up by this name: a new sink for `file` at `volume` (0 to 1),
// owned by the caller.
extern "C" velmora::SoundSink* velmoraCreateEffectSoundSink(const QUrl& file, double volume);
