#pragma once

#include <QPointer>
#include <QQuickWindow>

#include "app/player_core/player_window.h"

namespace velmora {

// The controller's view of the Qt Quick window that shows the player.
class QuickPlayerWindow final : public PlayerWindow {
  Q_OBJECT
 public:
  explicit QuickPlayerWindow(QQuickWindow* window, QObject* parent = nullptr);
  void toggleFullScreen() override;

 private:
  QPointer<QQuickWindow> window_;
};

}  // namespace velmora
