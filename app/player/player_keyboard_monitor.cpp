/*
 * Filters a window's events to offer its key presses to a handler and to end cursor hiding on
 * pointer movement or a click. start() installs the filter; stop() removes it, drops the handler
 * and restores the cursor, and the destructor stops too. A press goes on to the focused item
 * unless the handler returns true.
 */
#include "app/player/player_keyboard_monitor.h"

#include <QGuiApplication>
#include <QQuickItem>

namespace velmora {

namespace {

// An item that edits text takes its keys itself (as a text view would).
bool editsText(const QQuickItem* item) {
  return item != nullptr && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

}  // namespace

PlayerKeyboardMonitor::~PlayerKeyboardMonitor() {
  stop();
}

void PlayerKeyboardMonitor::start(QQuickWindow* window, QObject* alive, Handler handler) {
  // Stopping first also means that a null window leaves the monitor off.
  stop();
  if (window == nullptr) return;
  window_ = window;
  alive_ = alive;
  handler_ = std::move(handler);
  window->installEventFilter(this);
}

void PlayerKeyboardMonitor::stop() {
  if (window_) window_->removeEventFilter(this);
  window_ = nullptr;
  handler_ = {};
  showCursor();
}

void PlayerKeyboardMonitor::hideCursorUntilMouseMoves() {
  // Override cursors stack application-wide, so the flag pairs one push with one restore; a second
  // push would leave the cursor blank after showCursor().
  if (cursorHidden_ || !window_) return;
  cursorHidden_ = true;
  QGuiApplication::setOverrideCursor(Qt::BlankCursor);
}

void PlayerKeyboardMonitor::showCursor() {
  if (!cursorHidden_) return;
  cursorHidden_ = false;
  QGuiApplication::restoreOverrideCursor();
}

bool PlayerKeyboardMonitor::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return false;
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::MouseButtonPress: showCursor(); return false;
    case QEvent::KeyPress: break;
    default: return false;
  }
  if (!alive_ || !handler_) return false;
  if (QGuiApplication::focusWindow() != window_) return false;
  if (editsText(window_->activeFocusItem())) return false;
  // A copy: the handler may close the player, which stops this monitor and drops `handler_`.
  const Handler handler = handler_;
  return handler(*static_cast<QKeyEvent*>(event));
}

}  // namespace velmora
