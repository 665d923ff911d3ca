/*
 * Sends pointer and keyboard input by running the xdotool program, one process per call, and reads
 * pictures and colours back through Qt's primary screen. The input methods block until xdotool
 * exits; true means that it succeeded, not that the application has reacted, so callers wait for
 * the effect themselves.
 */
#include "journey/desktop.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

#include <cstdlib>

namespace velmora::journey {

Desktop::Desktop(QString screenshotDirectory) : directory_(std::move(screenshotDirectory)) {
  QDir().mkpath(directory_);
}

bool Desktop::available(QString* why) {
  if (QStandardPaths::findExecutable("xdotool").isEmpty()) {
    *why = "xdotool is not installed (scripts/setup installs it)";
    return false;
  }
  // The platform name is known only once a QGuiApplication exists, so construct that first.
  if (QGuiApplication::platformName() != "xcb" || qEnvironmentVariableIsEmpty("DISPLAY")) {
    *why = "no X display (the test runs under xvfb-run)";
    return false;
  }
  return true;
}

bool Desktop::xdotool(const QStringList& arguments) {
  QProcess tool;
  tool.start("xdotool", arguments);
  // False as well when the tool cannot start or runs past 10 s; the QProcess destructor then kills
  // it. The exit code has meaning only after a normal exit.
  return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit &&
         tool.exitCode() == 0;
}

// No "--sync": it waits for the pointer to move and hangs when it is already there. A short
// pause lets the window see the pointer arrive (hover) before the button goes down.
bool Desktop::click(QPoint at) {
  return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep",
                  "0.06", "click", "1"});
}

bool Desktop::move(QPoint at) {
  return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
}

bool Desktop::scroll(QPoint at, int steps) {
  // X delivers the wheel as buttons, 5 for down and 4 for up: steps = -3 becomes three clicks of
  // button 4.
  return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.03",
                  "click", "--repeat", QString::number(std::abs(steps)), "--delay", "30",
                  steps > 0 ? "5" : "4"});
}

bool Desktop::parkPointer() {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // right() and bottom() are the last pixels inside: 1279, 719 on a 1280x720 screen at the origin.
  return xdotool({"mousemove", QString::number(screen.right()), QString::number(screen.bottom())});
}

bool Desktop::type(const QString& text) {
  // "--" ends the options, so text starting with a dash is still typed.
  return xdotool({"type", "--delay", "12", "--", text});
}

bool Desktop::key(const QString& keys) { return xdotool({"key", "--delay", "40", keys}); }

QColor Desktop::colorAt(QPoint at) const {
  // A failed grab yields an invalid QColor.
  return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

QString Desktop::screenshot(const QString& name, QRect area) {
  const QString path = QDir(directory_).filePath(name + ".png");
  // Window 0 is the root window: the screen as drawn, every window of the application on it.
  const QPixmap picture =
      area.isEmpty() ? QGuiApplication::primaryScreen()->grabWindow(0)
                     : QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(),
                                                                    area.width(), area.height());
  return !picture.isNull() && picture.save(path) ? path : QString();
}

}  // namespace velmora::journey
