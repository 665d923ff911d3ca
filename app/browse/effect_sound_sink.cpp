#include "app/browse/effect_sound_sink.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSoundEffect>
#include <QTimer>

namespace velmora {

EffectSoundSink::EffectSoundSink(const QUrl& file, double volume)
    : effect_(std::make_unique<QSoundEffect>()) {
  effect_->setSource(file);
  effect_->setVolume(static_cast<float>(volume));
}

EffectSoundSink::~EffectSoundSink() {
  // Qt 6.4's sample cache dead-locks the process's exit when its loading thread is still
  // decoding a file then, so a sink whose file is still loading waits for it (briefly).
  if (effect_->status() != QSoundEffect::Loading || QCoreApplication::instance() == nullptr) return;
  QEventLoop loop;
  QObject::connect(effect_.get(), &QSoundEffect::statusChanged, &loop, &QEventLoop::quit);
  QTimer::singleShot(2000, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void EffectSoundSink::restart() {
  // While the file is still loading, QSoundEffect plays it once it is ready.
  effect_->stop();
  effect_->play();
}

}  // namespace velmora

extern "C" Q_DECL_EXPORT velmora::SoundSink* velmoraCreateEffectSoundSink(const QUrl& file,
                                                                          double volume) {
  return new velmora::EffectSoundSink(file, volume);
}
