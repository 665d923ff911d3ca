#pragma once

#include <memory>

#include <QString>
#include <QUrl>

#include "app/browse/sound_sink.h"

namespace velmora {

// A sound whose player is loaded with its first play: the QSoundEffect sink lives in the module
// "velmora_effect_sound" beside the executable, so QtMultimedia and the audio libraries it
// brings (PulseAudio, libsndfile and its codecs) and the audio device's set-up stay out of the
// application's start. Without the module every play is silent (a warning, once).
class OnDemandSoundSink final : public SoundSink {
 public:
  enum class State { notLoaded, loaded, unavailable };

  // `module`: the module's path, or a name the library loader finds.
  OnDemandSoundSink(QUrl file, double volume, QString module);
  ~OnDemandSoundSink() override;

  void restart() override;
  State state() const { return state_; }
  const QUrl& file() const { return file_; }
  double volume() const { return volume_; }

  // The module the build puts beside the executable.
  static QString applicationModule();
  // The poster sound: "poster_move.wav" among the application's resources at volume 0.6; null
  // when the build's resources hold no such file.
  static std::unique_ptr<OnDemandSoundSink> posterMove();

 private:
  void load();

  QUrl file_;
  double volume_;
  QString module_;
  State state_ = State::notLoaded;
  std::unique_ptr<SoundSink> sink_;
};

}  // namespace velmora
