#include "app/player_video/quick_player_window.h"

namespace velmora {

QuickPlayerWindow::QuickPlayerWindow(QQuickWindow* window, QObject* parent)
    : PlayerWindow(parent), window_(window) {
  if (window) {
    // By name: the signal's argument type (QQuickCloseEvent) is private to Qt Quick.
    connect(window, SIGNAL(closing(QQuickCloseEvent*)), this, SIGNAL(willClose()));
  }
}

void QuickPlayerWindow::toggleFullScreen() {
  if (!window_) return;
  if (window_->visibility() == QWindow::FullScreen) {
    window_->showNormal();
  } else {
    window_->showFullScreen();
  }
}

}  // namespace velmora
