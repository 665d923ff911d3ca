/*
 * Maps key presses to player commands without keeping any state. fromQt() reduces a Qt key and its
 * modifiers to a Press, and decide() matches that against the Context, leaving the Esc key's
 * choice to escapeStep(). The checks in decide() run from modifiers through panels and focus to
 * the plain keys, and the first that applies settles the press. A Decision can carry a command
 * without consuming the key, as Tab does.
 */
#include "app/player/player_keys.h"

namespace velmora {

namespace {

using Key = PlayerKeys::Key;
using Command = PlayerKeys::Command;
using Decision = PlayerKeys::Decision;

Decision consumed(Command command) {
  return {command, true};
}
Decision passed(Command command = Command::none) {
  return {command, false};
}

bool isArrow(Key key) {
  return key == Key::left || key == Key::right || key == Key::down || key == Key::up;
}

}  // namespace

PlayerKeys::Command PlayerKeys::escapeStep(const Context& context) {
  // The first condition that holds wins, so one press undoes one thing. In full-screen playback
  // with a panel open, the controls visible and no countdown, successive presses close the panel,
  // hide the controls, leave full screen and close the player, provided the screen applies each
  // command in between.
  if (context.anyPanelOpen) return Command::closePanels;
  if (context.countdownRunning) return Command::cancelCountdown;
  if (context.playing && context.controlsVisible) return Command::hideControls;
  if (context.fullScreen) return Command::leaveFullScreen;
  return Command::closePlayer;
}

PlayerKeys::Decision PlayerKeys::decide(const Press& press, const Context& context) {
  // The menus' shortcuts pass, except the full-screen chord (with or without Shift).
  if (press.command) {
    if (press.control && press.key == Key::letterF) return consumed(Command::toggleFullScreen);
    return passed();
  }
  if (press.control || press.option) return passed();
  // Linux's own full-screen key, the counterpart of the chord above.
  if (press.key == Key::fullScreenKey) return consumed(Command::toggleFullScreen);
  // Tab moves the focus on, and the controls show.
  if (press.key == Key::tab) return passed(Command::beginKeyboardNavigation);

  // Escape skips this block, so it reaches its ladder even with a panel open.
  if (press.key != Key::escape) {
    if (context.anyPanelOpen) return passed();
    if (context.keyboardNavigation && !context.focusedControl.empty()) {
      // Space is left to the focused control instead of toggling playback.
      if (press.key == Key::space) return passed();
      if (isArrow(press.key)) {
        if (context.focusedControl == positionSlider) {
          const bool forward = press.key == Key::right || press.key == Key::up;
          return consumed(forward ? Command::seekForward : Command::seekBackward);
        }
        // The volume slider gets its arrows itself; on other controls they fall through to the map
        // below.
        if (context.focusedControl == volumeSlider) return passed();
      }
    }
  }

  switch (press.key) {
    case Key::space: return consumed(Command::togglePlay);
    // In a live stream the arrow is still swallowed, with no command, so it does not move the
    // focus either.
    case Key::left: return consumed(context.live ? Command::none : Command::seekBackward);
    case Key::right: return consumed(context.live ? Command::none : Command::seekForward);
    case Key::down: return consumed(context.live ? Command::nextChannel : Command::markActivity);
    case Key::up: return consumed(context.live ? Command::previousChannel : Command::markActivity);
    case Key::escape: return consumed(escapeStep(context));
    default: return passed();
  }
}

PlayerKeys::Press PlayerKeys::fromQt(int key, Qt::KeyboardModifiers modifiers) {
  Press press;
  press.command = modifiers.testFlag(Qt::ControlModifier);
  press.control = modifiers.testFlag(Qt::MetaModifier);
  press.option = modifiers.testFlag(Qt::AltModifier);
  press.shift = modifiers.testFlag(Qt::ShiftModifier);
  switch (key) {
    // Qt reports Shift+Tab as Key_Backtab, so both directions begin keyboard navigation.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: press.key = Key::tab; break;
    case Qt::Key_Space: press.key = Key::space; break;
    case Qt::Key_Escape: press.key = Key::escape; break;
    case Qt::Key_Left: press.key = Key::left; break;
    case Qt::Key_Right: press.key = Key::right; break;
    case Qt::Key_Down: press.key = Key::down; break;
    case Qt::Key_Up: press.key = Key::up; break;
    case Qt::Key_F: press.key = Key::letterF; break;
    case Qt::Key_F11: press.key = Key::fullScreenKey; break;
    default: press.key = Key::other; break;
  }
  return press;
}

}  // namespace velmora
