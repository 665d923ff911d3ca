#pragma once

#include <memory>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "app/browse/sound_sink.h"
#include "core/browse/poster_sound_gate.h"

class QJSEngine;
class QQmlEngine;

namespace velmora {

class UserDefaults;

// The short sound of moving onto a new item (a card or channel row gaining hover or keyboard
// focus, the hero turning a page): once per new key in a row, and only while
// "posterSoundEnabled" is not false. One instance per process; QML reads it as the singleton
// `PosterSound` of Velmora.Browse.
class PosterSound final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString lastKey READ lastKey NOTIFY lastKeyChanged)

 public:
  static constexpr const char* kEnabledKey = "posterSoundEnabled";

  // `defaults` null: no stored setting, so on; `sink` null: every play is silent.
  PosterSound(std::shared_ptr<UserDefaults> defaults, std::unique_ptr<SoundSink> sink,
              QObject* parent = nullptr);
  ~PosterSound() override;

  // The process's instance. Without one installed, the first use makes a silent one.
  static PosterSound& shared();
  // Installs the instance (not owned; it must outlive every engine); null uninstalls it.
  static void installShared(PosterSound* sound);
  static PosterSound* create(QQmlEngine* engine, QJSEngine* script);

  // `key` is the item's scope followed directly by its key.
  Q_INVOKABLE void play(const QString& key);
  QString lastKey() const { return QString::fromStdString(gate_.lastKey()); }

 Q_SIGNALS:
  void lastKeyChanged();

 private:
  std::shared_ptr<UserDefaults> defaults_;
  std::unique_ptr<SoundSink> sink_;
  PosterSoundGate gate_;
};

}  // namespace velmora
