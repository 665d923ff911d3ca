/*
 * Puts off loading a sound player's module until the first restart(), then passes each restart on
 * to the sink that the module made. The state leaves notLoaded once and never returns to it, so a
 * failed load is neither tried nor warned about again.
 */
#include "app/browse/on_demand_sound_sink.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include "app/components/resource_lookup.h"

namespace velmora {

namespace {
using CreateSink = SoundSink* (*)(const QUrl&, double);
}  // namespace

OnDemandSoundSink::OnDemandSoundSink(QUrl file, double volume, QString module)
    : file_(std::move(file)), volume_(volume), module_(std::move(module)) {}

OnDemandSoundSink::~OnDemandSoundSink() = default;

void OnDemandSoundSink::restart() {
  if (state_ == State::notLoaded) load();
  if (sink_ != nullptr) sink_->restart();
}

void OnDemandSoundSink::load() {
  // Never unloaded: QtMultimedia keeps threads and objects of its own once started.
  QLibrary library(module_);
  // Loads the module if needed; null means either that the file did not load or that it lacks this
  // symbol, which isLoaded() tells apart in the warning.
  const auto create = reinterpret_cast<CreateSink>(library.resolve("velmoraCreateEffectSoundSink"));
  if (create == nullptr) {
    qWarning("velmora: no sound player in %s (%s): sounds stay silent", qPrintable(module_),
             library.isLoaded() ? "no entry point" : qPrintable(library.errorString()));
    state_ = State::unavailable;
    return;
  }
  // The sink is owned here from now on.
  sink_.reset(create(file_, volume_));
  state_ = State::loaded;
}

QString OnDemandSoundSink::applicationModule() {
  return QDir(QCoreApplication::applicationDirPath())
      .filePath(QStringLiteral(VELMORA_EFFECT_SOUND_MODULE));
}

std::unique_ptr<OnDemandSoundSink> OnDemandSoundSink::posterMove() {
  QUrl file = resourceURL(QStringLiteral("poster_move"), QStringLiteral("wav"));
  if (file.isEmpty()) return nullptr;
  return std::make_unique<OnDemandSoundSink>(std::move(file), 0.6, applicationModule());
}

}  // namespace velmora
