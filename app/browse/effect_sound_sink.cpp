#include "app/browse/effect_sound_sink.h"

#include <QSoundEffect>

#include "app/components/resource_lookup.h"

namespace velmora {

EffectSoundSink::EffectSoundSink(const QUrl& file, double volume)
    : effect_(std::make_unique<QSoundEffect>()) {
  effect_->setSource(file);
  effect_->setVolume(static_cast<float>(volume));
}

EffectSoundSink::~EffectSoundSink() = default;

void EffectSoundSink::restart() {
  effect_->stop();
  effect_->play();
}

std::unique_ptr<EffectSoundSink> EffectSoundSink::posterMove() {
  const QUrl file = resourceURL(QStringLiteral("poster_move"), QStringLiteral("wav"));
  if (file.isEmpty()) return nullptr;
  return std::make_unique<EffectSoundSink>(file, 0.6);
}

}  // namespace velmora
