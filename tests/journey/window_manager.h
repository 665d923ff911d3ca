#pragma once

// A window manager on the test display. Bare Xvfb has none, so nothing there acts on a
// window's wish to fill the screen; the journey starts openbox (scripts/setup installs it)
// with its own small configuration before the application's first window.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace velmora::journey {

class WindowManager {
 public:
  WindowManager() = default;
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // Starts it and waits until it manages the display; false with the reason.
  bool start(QString* why);
  bool running() const { return process_.state() == QProcess::Running; }

 private:
  QTemporaryDir directory_;
  QProcess process_;
};

}  // namespace velmora::journey
