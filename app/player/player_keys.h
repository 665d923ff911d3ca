#pragma once

#include <string>

#include <Qt>

namespace velmora {

// The player's key map: which key press does what, and whether the player swallows it or lets
// the focus chain and the menus have it. Pure decisions over the screen's state; the screen
// carries out the command.
struct PlayerKeys {
  enum class Key { tab, space, escape, left, right, down, up, letterF, fullScreenKey, other };

  // One key press. The modifiers are named after the platform's menu keys: `command` is Ctrl on
  // Linux (Qt's ControlModifier, the ⌘ key on macOS) and `control` is Qt's MetaModifier (⌃ on
  // macOS), so ⌘⌃F is Ctrl+Meta+F here.
  struct Press {
    Key key = Key::other;
    bool command = false;
    bool control = false;
    bool option = false;
    bool shift = false;
  };

  // The screen's state as the key map reads it.
  struct Context {
    bool live = false;
    bool anyPanelOpen = false;
    bool keyboardNavigation = false;
    std::string focusedControl;  // empty: no control has focus
    bool countdownRunning = false;
    bool playing = false;
    bool controlsVisible = false;
    bool fullScreen = false;
  };

  enum class Command {
    none,
    toggleFullScreen,
    beginKeyboardNavigation,  // Tab: keyboard navigation on, activity marked
    togglePlay,
    seekBackward,  // position − 10
    seekForward,   // position + 10
    previousChannel,
    nextChannel,
    markActivity,
    // The Esc ladder; each also turns keyboard navigation off.
    closePanels,
    cancelCountdown,
    hideControls,
    leaveFullScreen,
    closePlayer,
  };

  struct Decision {
    Command command = Command::none;
    bool consumed = false;
    friend bool operator==(const Decision&, const Decision&) = default;
  };

  // The focus identifiers of the two sliders, whose arrows behave apart.
  static constexpr const char* positionSlider = "Oynatma konumu";
  static constexpr const char* volumeSlider = "Ses seviyesi";

  static Decision decide(const Press& press, const Context& context);
  // One rung of the Esc ladder for the state it is pressed in.
  static Command escapeStep(const Context& context);
  // Reads a Qt key press into the form above.
  static Press fromQt(int key, Qt::KeyboardModifiers modifiers);
};

}  // namespace velmora
