/*
 * Reads the player's state from geometry reports and moves the pointer to keep its controls on the
 * screen. Waiting for the clock alternates the two: move the pointer, watch reports until both
 * labels parse and the caller accepts them, then move again if that round brought nothing.
 */
#include "journey/player_view.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

namespace velmora::journey {

bool fillsTheScreen(const LayoutReport& report) {
  return report.windowArea() == QGuiApplication::primaryScreen()->geometry();
}

std::optional<double> clockSeconds(const QString& text) {
  const QStringList parts = text.split(u':');
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  double seconds = 0;
  for (const QString& part : parts) {
    bool number = false;
    const int value = part.toInt(&number);
    if (!number || value < 0) return std::nullopt;
    // Each further part shifts the sum by sixty: "1:02:03" goes 1, 62, 3723. Parts have no upper
    // limit, so "1:75" gives 135.
    seconds = seconds * 60 + value;
  }
  return seconds;
}

bool showPlayerControls(ApplicationDriver& driver) {
  const std::optional<Control> surface = driver.waitShowing("videoSurface");
  if (!surface) return false;
  // Two moves: the first may only enter the window.
  return driver.desktop().move(surface->center()) &&
         driver.desktop().move(surface->center() + QPoint(20, 10));
}

std::optional<PlayerClock> waitPlayerClock(ApplicationDriver& driver,
                                           const std::function<bool(const PlayerClock&)>& accept,
                                           int ms) {
  QElapsedTimer timer;
  timer.start();
  std::optional<PlayerClock> found;
  // The time is checked between rounds, so the last round can run past `ms`.
  while (!found && timer.elapsed() < ms) {
    if (!showPlayerControls(driver)) return std::nullopt;
    driver.waitFor(
        [&](const LayoutReport& report) {
          const Control* elapsed = report.showing("elapsedLabel");
          const Control* duration = report.showing("durationLabel");
          if (elapsed == nullptr || duration == nullptr || !elapsed->text || !duration->text) {
            return false;
          }
          const std::optional<double> at = clockSeconds(*elapsed->text);
          const std::optional<double> total = clockSeconds(*duration->text);
          if (!at || !total || !accept({*at, *total})) return false;
          // Kept from inside the predicate, so the caller gets the very pair that `accept` took
          // and not a later reading.
          found = PlayerClock{*at, *total};
          return true;
        },
        1500);
  }
  return found;
}

}  // namespace velmora::journey
