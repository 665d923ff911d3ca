#pragma once

// What the journey reads off the player's screen: the window filling the screen, the clock of
// the scrubber row, the controls brought back with the pointer.

#include <QString>

#include <functional>
#include <optional>

#include "journey/application_driver.h"
#include "journey/layout_report.h"

namespace velmora::journey {

// The application's window covers the whole screen.
bool fillsTheScreen(const LayoutReport& report);

// "m:ss" or "h:mm:ss" in seconds; nothing for any other text.
std::optional<double> clockSeconds(const QString& text);

// The pointer moves over the video, which brings the controls back for a while.
bool showPlayerControls(ApplicationDriver& driver);

struct PlayerClock {
  double elapsed = 0;
  double duration = 0;
};

// The scrubber row's elapsed and total time once `accept` takes them (the controls are
// brought back while waiting).
std::optional<PlayerClock> waitPlayerClock(ApplicationDriver& driver,
                                           const std::function<bool(const PlayerClock&)>& accept,
                                           int ms = 30000);

}  // namespace velmora::journey
