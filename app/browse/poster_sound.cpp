/*
 * Restarts the sink when the gate accepts a new key. Callers and QML reach one instance through a
 * process-wide pointer that owns nothing. An installed instance therefore clears it when
 * destroyed.
 */
#include "app/browse/poster_sound.h"

#include <QQmlEngine>

#include "core/platform/user_defaults.h"

namespace velmora {

namespace {
PosterSound* installed = nullptr;
}  // namespace

PosterSound::PosterSound(std::shared_ptr<UserDefaults> defaults, std::unique_ptr<SoundSink> sink,
                         QObject* parent)
    : QObject(parent), defaults_(std::move(defaults)), sink_(std::move(sink)) {}

PosterSound::~PosterSound() {
  // An instance already replaced by another leaves the pointer to its successor alone.
  if (installed == this) installed = nullptr;
}

PosterSound& PosterSound::shared() {
  if (installed == nullptr) {
    static PosterSound* silent = new PosterSound(nullptr, nullptr);
    installed = silent;
  }
  return *installed;
}

void PosterSound::installShared(PosterSound* sound) {
  installed = sound;
}

PosterSound* PosterSound::create(QQmlEngine*, QJSEngine*) {
  PosterSound* sound = &shared();
  // Without this the engine would own the object it gets from create() and delete the shared
  // instance along with itself.
  QQmlEngine::setObjectOwnership(sound, QQmlEngine::CppOwnership);
  return sound;
}

void PosterSound::play(const QString& key) {
  const std::string text = key.toStdString();
  // A repeated key ends here, with no setting read and no signal.
  if (text == gate_.lastKey()) return;
  // Read before every play: the settings window may have changed it since the last one.
  const std::optional<bool> enabled =
      defaults_ != nullptr ? defaults_->boolValue(kEnabledKey) : std::nullopt;
  const bool plays = gate_.shouldPlay(text, enabled);
  Q_EMIT lastKeyChanged();
  if (plays && sink_ != nullptr) sink_->restart();
}

}  // namespace velmora
