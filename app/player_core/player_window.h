#pragma once

#include <QObject>

namespace velmora {

// The window that shows the video, as the controller needs it: full screen, and its closing.
// The video surface hands one over (a QQuickWindow in the application); tests pass a fake.
class PlayerWindow : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual void toggleFullScreen() = 0;

 Q_SIGNALS:
  // Emitted by this window only, so another window closing never closes the player.
  void willClose();
};

}  // namespace velmora
