/*
 * Turns the geometry report the application writes into waits, and the places it names into clicks
 * and keys. waitFor rereads the report file until a condition accepts one; the other waits are
 * conditions for it that copy the matching Control out, so the result outlives the report it came
 * from. fill builds on click, click on reveal, and reveal on waitShowing and settled. On time-out
 * the waits give an empty result or false rather than throwing.
 */
#include "journey/application_driver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace velmora::journey {
namespace {

constexpr int kPollMs = 60;

// Events are processed instead of sleeping, so QProcess signal handlers, such as the one gathering
// the application's stderr, run while a test waits. processEvents returns as soon as nothing is
// pending, so the loop makes up the full time.
void pause(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

bool waitUntil(const std::function<bool()>& condition, int ms) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tested before the clock, so one that already holds succeeds even with `ms` =
  // 0, and it gets another look after the last pause.
  while (!condition()) {
    if (timer.elapsed() > ms) return false;
    pause(kPollMs);
  }
  return true;
}

ApplicationDriver::ApplicationDriver(Desktop& desktop, QString reportPath)
    : desktop_(desktop), reportPath_(std::move(reportPath)) {}

std::optional<LayoutReport> ApplicationDriver::waitFor(
    const std::function<bool(const LayoutReport&)>& condition, int ms) {
  QElapsedTimer timer;
  timer.start();
  // The report is read at least once, whatever `ms` is. With `ms` = 100 it is read at about 0 and
  // 60 ms, and the wait ends at about 120 ms.
  do {
    if (std::optional<LayoutReport> report = LayoutReport::read(reportPath_);
        report && condition(*report)) {
      return report;
    }
    pause(kPollMs);
  } while (timer.elapsed() < ms);
  return std::nullopt;
}

std::optional<Control> ApplicationDriver::waitShowing(const QString& name, int ms, bool enabled) {
  std::optional<Control> found;
  // waitFor's own result is dropped: `found` is set just when the condition holds, so it stays
  // empty on a time-out.
  waitFor(
      [&](const LayoutReport& report) {
        const Control* control = report.showing(name);
        if (control == nullptr || (enabled && !control->enabled)) return false;
        found = *control;
        return true;
      },
      ms);
  return found;
}

bool ApplicationDriver::waitGone(const QString& name, int ms) {
  // A report has to be read that lacks the control; having no report at all does not count as
  // gone.
  return waitFor([&](const LayoutReport& report) { return report.showing(name) == nullptr; }, ms)
      .has_value();
}

std::optional<Control> ApplicationDriver::waitText(const QString& name, const QString& text,
                                                   int ms) {
  std::optional<Control> found;
  waitFor(
      [&](const LayoutReport& report) {
        // Several showing controls can share a name and differ in text, so each is tried; the
        // prefix search also brings longer names, which the exact comparison drops.
        for (const Control* control : report.showingWithPrefix(name)) {
          if (control->name == name && control->text == text) {
            found = *control;
            return true;
          }
        }
        return false;
      },
      ms);
  return found;
}

std::optional<Control> ApplicationDriver::reveal(const QString& name, int ms) {
  std::optional<Control> control = waitShowing(name, ms, true);
  // A control scrolled out of its window comes in with the wheel, over the window's middle.
  for (int turn = 0; control && turn < 30; ++turn) {
    const std::optional<LayoutReport> report = LayoutReport::read(reportPath_);
    const QRect window = report ? report->windowArea() : QRect();
    // Without a window area there is nothing to scroll against, so settled alone decides.
    // Otherwise scrolling ends once the control's centre, the point click uses, lies inside the
    // window.
    if (window.isEmpty() || window.contains(control->center())) return settled(name);
    // The sign picks the direction: with the window's bottom at 800, a centre at 950 gives 3 and
    // one at -40 gives -3.
    desktop_.scroll(window.center(), control->center().y() > window.bottom() ? 3 : -3);
    pause(150);
    // The control's place is stale after a scroll, so it is looked up again. If it stops showing
    // for 2 s, the loop ends with nothing, as it does after 30 turns.
    control = waitShowing(name, 2000, true);
  }
  return std::nullopt;
}

std::optional<Control> ApplicationDriver::settled(const QString& name) {
  // Pages still fill in and scrolls glide on for a moment: the place counts once two later
  // reports agree on it.
  std::optional<Control> last;
  qint64 serial = 0;
  int same = 0;
  waitFor(
      [&](const LayoutReport& report) {
        const Control* control = report.showing(name);
        // Polling can read the same report twice, and a reread must not count as agreement. For
        // places A, A, B, B, B in new reports, `same` runs 0, 1, 0, 1, 2 and the fifth is
        // accepted.
        if (control == nullptr || report.serial() == serial) return false;
        serial = report.serial();
        same = last && last->rect == control->rect ? same + 1 : 0;
        last = *control;
        return same >= 2;
      },
      5000);
  // After 5 s this is the last place seen, agreed on or not; it is empty if the control never
  // showed.
  return last;
}

bool ApplicationDriver::click(const QString& name, int ms) {
  const std::optional<Control> control = reveal(name, ms);
  return control && desktop_.click(control->center());
}

bool ApplicationDriver::clickWithin(const QString& name, const QString& container, int ms) {
  std::optional<Control> found;
  waitFor(
      [&](const LayoutReport& report) {
        const Control* outer = report.showing(container);
        if (outer == nullptr) return false;
        for (const Control* control : report.showingWithPrefix(name)) {
          // Both rectangles come from one report, so they can be compared. The control must lie
          // wholly inside the container; nothing is scrolled here, since reveal looks up by name
          // alone.
          if (control->name == name && control->enabled && outer->rect.contains(control->rect)) {
            found = *control;
            return true;
          }
        }
        return false;
      },
      ms);
  return found && desktop_.click(found->center());
}

bool ApplicationDriver::fill(const QString& field, const QString& text) {
  if (!click(field)) return false;
  // Keys go to whatever holds the focus, so typing waits until the report shows it on this field.
  const bool focused =
      waitFor([&](const LayoutReport& report) {
        const Control* control = report.showing(field);
        return control != nullptr && control->focus;
      }).has_value();
  // Whatever the field held gives way to the new text.
  return focused && desktop_.key("ctrl+a") && desktop_.type(text);
}

QString ApplicationDriver::screenshot(const QString& name) {
  desktop_.parkPointer();
  // Two reports later the frames after the last input have been drawn.
  const std::optional<LayoutReport> now = LayoutReport::read(reportPath_);
  const qint64 serial = now ? now->serial() : 0;
  const std::optional<LayoutReport> settled = waitFor(
      [&](const LayoutReport& report) { return report.serial() >= serial + 2; }, 3000);
  // The application's windows, not the empty screen around them.
  return desktop_.screenshot(name, settled ? settled->windowArea() : QRect());
}

QString ApplicationDriver::describe() {
  const std::optional<LayoutReport> report = LayoutReport::read(reportPath_);
  return report ? report->describe() : QStringLiteral("no geometry report");
}

}  // namespace velmora::journey
