#pragma once

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <functional>

namespace velmora {

// The player's window-level key monitor: it sees each key press of the player's window before
// the focused item does, and swallows those the handler consumes. Keys of another window, or
// typed into a text field, never reach the handler. It also hides the mouse cursor until the
// pointer next moves.
class PlayerKeyboardMonitor final : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<bool(const QKeyEvent& event)>;

  using QObject::QObject;
  ~PlayerKeyboardMonitor() override;

  // Installs the monitor on `window` (replacing any earlier one); `alive` is the object whose
  // end (the controller's) makes the monitor pass everything on.
  void start(QQuickWindow* window, QObject* alive, Handler handler);
  void stop();
  bool installed() const { return window_ != nullptr; }

  void hideCursorUntilMouseMoves();
  bool cursorHidden() const { return cursorHidden_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showCursor();

  QPointer<QQuickWindow> window_;
  QPointer<QObject> alive_;
  Handler handler_;
  bool cursorHidden_ = false;
};

}  // namespace velmora
