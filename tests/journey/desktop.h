#pragma once

// The X display the application runs on: real pointer and key events through the XTEST
// extension (xdotool), and pictures of the whole screen.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

namespace velmora::journey {

class Desktop {
 public:
  explicit Desktop(QString screenshotDirectory);

  // False when xdotool or the display is missing, with the reason.
  static bool available(QString* why);

  bool click(QPoint at);
  // Moves the pointer to `at`.
  bool move(QPoint at);
  // Turns the wheel at `at`: positive steps scroll the content up (towards its end).
  bool scroll(QPoint at, int steps);
  // Moves the pointer away, so no hover effect stays in a picture.
  bool parkPointer();
  // Types ASCII text into whatever holds the keyboard focus.
  bool type(const QString& text);
  // Presses keys in xdotool's names, e.g. "ctrl+q", "Tab", "Return".
  bool key(const QString& keys);
  // The colour on the screen at `at`.
  QColor colorAt(QPoint at) const;
  // Saves `area` of the screen (all of it when empty) as NAME.png in the screenshot folder;
  // its path, or empty on failure.
  QString screenshot(const QString& name, QRect area = {});

 private:
  static bool xdotool(const QStringList& arguments);
  QString directory_;
};

}  // namespace velmora::journey
