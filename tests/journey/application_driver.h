#pragma once

// Drives one running application the way a person does: it waits for a named control to show
// in the geometry report, points at its centre and clicks, types into the field that holds the
// focus, and takes the pictures.

#include <QString>

#include <functional>
#include <optional>

#include "journey/desktop.h"
#include "journey/layout_report.h"

namespace velmora::journey {

// Whether `condition` came true within `ms`, events processed meanwhile.
bool waitUntil(const std::function<bool()>& condition, int ms);

class ApplicationDriver {
 public:
  ApplicationDriver(Desktop& desktop, QString reportPath);

  // The first report that satisfies `condition` within `ms`, else nothing.
  std::optional<LayoutReport> waitFor(const std::function<bool(const LayoutReport&)>& condition,
                                      int ms = 20000);
  // The control once it shows (and, when asked, takes input).
  std::optional<Control> waitShowing(const QString& name, int ms = 20000, bool enabled = false);
  bool waitGone(const QString& name, int ms = 20000);
  // A control of that name once one shows with exactly this text.
  std::optional<Control> waitText(const QString& name, const QString& text, int ms = 20000);

  // The control once it shows and takes input, scrolled into its window when it lies outside.
  std::optional<Control> reveal(const QString& name, int ms = 20000);
  // Clicks the control once it shows and takes input (scrolled into view).
  bool click(const QString& name, int ms = 20000);
  // Clicks the control of that name that lies inside `container` (one of several "Seç").
  bool clickWithin(const QString& name, const QString& container, int ms = 20000);
  // Clicks a point given relative to the control's top-left corner.
  bool clickAt(const Control& control, QPoint offset) {
    return desktop_.click(control.rect.topLeft() + offset);
  }
  // Clicks the field, waits for its focus and replaces what it holds with `text`.
  bool fill(const QString& field, const QString& text);
  bool key(const QString& keys) { return desktop_.key(keys); }
  Desktop& desktop() { return desktop_; }

  // A picture of the screen, settled (pointer parked, the next report written).
  QString screenshot(const QString& name);
  // What shows now, for failure messages.
  QString describe();

 private:
  std::optional<Control> settled(const QString& name);

  Desktop& desktop_;
  QString reportPath_;
};

}  // namespace velmora::journey
