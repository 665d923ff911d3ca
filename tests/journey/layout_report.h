#pragma once

// The application's geometry report as the tests read it: where each named control is on the
// screen, whether it shows, takes input and holds the focus, and its display text.

#include <QRect>
#include <QString>

#include <optional>
#include <vector>

namespace velmora::journey {

struct Control {
  QString name;
  QString window;
  QRect rect;
  bool visible = false;
  bool enabled = false;
  bool focus = false;
  std::optional<QString> text;
  std::optional<double> value;  // a slider's

  QPoint center() const { return rect.center(); }
};

class LayoutReport {
 public:
  // The report in `path`; nothing while it is missing or half-written.
  static std::optional<LayoutReport> read(const QString& path);

  qint64 serial() const { return serial_; }
  // The screen area of the application's windows together; empty when none shows.
  QRect windowArea() const { return windowArea_; }
  // The first showing control of that name, else nothing.
  const Control* showing(const QString& name) const;
  // Every showing control whose name starts with `prefix`, in the report's order.
  std::vector<const Control*> showingWithPrefix(const QString& prefix) const;
  // Every control, for failure messages.
  QString describe() const;

 private:
  qint64 serial_ = 0;
  QRect windowArea_;
  std::vector<Control> controls_;
};

}  // namespace velmora::journey
