#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>

class QQuickWindow;

namespace velmora {

// Loads the font engines of the fonts the first screen shows (the navigation shell, the
// discovery header, the hero, the shelves and the cards' captions) on the GUI thread while it
// would otherwise wait for the shell's compile during a session restore. The font cache is per
// thread: without this, the first Text of each font loads its engine while the shell is built.
// One font per event-loop turn, so that the catalogues' answers run between them. As the
// singleton `FontWarmup` of "Velmora.App".
class FontWarmup final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool running READ running NOTIFY runningChanged)

 public:
  using QObject::QObject;
  // The process's one, which QML sees; never destroyed.
  static FontWarmup& shared();

  // The fonts, built as a Text builds them from the application font: family and every field
  // but size and weight from it. Letter spacing is left out; the engine does not depend on it.
  static QList<QFont> firstScreenFonts();
  // Loads the engine of `font` and shapes a short string in it.
  static void load(const QFont& font);

  // After `window`'s next frame (at once without one), loads one font per turn until all are
  // loaded or stop() is called. A second start while running does nothing.
  Q_INVOKABLE void startAfterFrame(QQuickWindow* window);
  Q_INVOKABLE void stop();

  bool running() const { return running_; }
  // How many fonts the last run loaded.
  int loaded() const { return next_; }

 Q_SIGNALS:
  void runningChanged();

 private:
  void begin();
  void loadNext();
  void setRunning(bool running);

  QList<QFont> fonts_;
  int next_ = 0;
  bool running_ = false;
  QMetaObject::Connection frame_;
};

}  // namespace velmora
