// The player's key map as a table, and the Esc ladder as a sequence over the screen's state.

#include <gtest/gtest.h>

#include <vector>

#include "app/player/player_keys.h"

namespace velmora {
namespace {

using Keys = PlayerKeys;
using Key = Keys::Key;
using Command = Keys::Command;
using Decision = Keys::Decision;

// Checks the player's key decisions as plain values, with no window or event loop. A press and a
// context go into Keys::decide, which returns a command and whether the key is consumed. One test
// runs a table of such pairs, another checks how Qt keys become presses, and the last feeds the
// effects of Esc back into the context to follow a whole sequence. The helper here builds presses
// for the table and the sequence.
Keys::Press press(Key key, bool command = false, bool control = false, bool option = false,
                  bool shift = false) {
  // Filled by position. The four modifiers are all bool, so a changed field order in Press would
  // still compile and quietly swap them.
  return {key, command, control, option, shift};
}

TEST(PlayerKeys, DecidesEachKeyForTheScreensState) {
  Keys::Context movie;
  Keys::Context live;
  live.live = true;
  // The contexts are built by copying, so each differs from its source in just the fields set
  // after the copy.
  Keys::Context panel = movie;
  panel.anyPanelOpen = true;
  Keys::Context onButton = movie;  // keyboard navigation with a button focused
  onButton.keyboardNavigation = true;
  onButton.focusedControl = "Sesi kapat";
  // Copied from onButton after its navigation flag was set, so the slider is focused with keyboard
  // navigation on. The volume context below relies on the same order.
  Keys::Context onPosition = onButton;
  onPosition.focusedControl = Keys::positionSlider;
  Keys::Context onVolume = onButton;
  onVolume.focusedControl = Keys::volumeSlider;
  // This context and the next each hold half of the condition. A focused control claims Space only
  // when navigation is on as well, so in both of them Space still toggles play.
  Keys::Context focusWithoutNavigation = movie;
  focusWithoutNavigation.focusedControl = "Sesi kapat";
  Keys::Context navigationWithoutFocus = movie;
  navigationWithoutFocus.keyboardNavigation = true;

  // Not the same as {Command::none, true}: here the key travels on to the menus or the focused
  // control, while the consumed form swallows it, as Left and Right on a live channel show.
  const Decision passed{Command::none, false};
  // The rows also fix which rule wins. The full screen chord works even over a panel, and other
  // presses with command, control or option pass through. An open panel then keeps Space and the
  // arrows for itself, but not Esc or Tab. After that the focused control counts: the volume
  // slider keeps its arrows, the position slider turns all four into seeks, and a button claims
  // Space but not Left. What is left depends on film or live.
  const struct {
    const char* name;
    Keys::Press press;
    // Points at the locals above, so a context changed after the table is built would change its
    // rows too.
    const Keys::Context* context;
    // The command and the consumed flag are separate: Tab starts keyboard navigation and is still
    // passed on, so that the focus can move.
    Decision decision;
  } cases[] = {
      {"⌘⌃F", press(Key::letterF, true, true), &movie, {Command::toggleFullScreen, true}},
      {"⌘⌃⇧F",
       press(Key::letterF, true, true, false, true),
       &movie,
       {Command::toggleFullScreen, true}},
      {"⌘⌃F over a panel",
       press(Key::letterF, true, true),
       &panel,
       {Command::toggleFullScreen, true}},
      {"⌘F is the menus'", press(Key::letterF, true), &movie, passed},
      {"⌘ with another key", press(Key::other, true), &movie, passed},
      {"⌘ Space", press(Key::space, true), &movie, passed},
      {"⌥ Left", press(Key::left, false, false, true), &movie, passed},
      {"⌃ Right", press(Key::right, false, true), &movie, passed},
      {"F11", press(Key::fullScreenKey), &movie, {Command::toggleFullScreen, true}},
      {"Tab", press(Key::tab), &movie, {Command::beginKeyboardNavigation, false}},
      {"Shift Tab",
       press(Key::tab, false, false, false, true),
       &movie,
       {Command::beginKeyboardNavigation, false}},
      {"Tab over a panel", press(Key::tab), &panel, {Command::beginKeyboardNavigation, false}},
      {"Space over a panel", press(Key::space), &panel, passed},
      {"Left over a panel", press(Key::left), &panel, passed},
      {"Esc over a panel", press(Key::escape), &panel, {Command::closePanels, true}},
      {"Space on a focused button", press(Key::space), &onButton, passed},
      {"Left on a focused button seeks",
       press(Key::left),
       &onButton,
       {Command::seekBackward, true}},
      {"Right on the position slider",
       press(Key::right),
       &onPosition,
       {Command::seekForward, true}},
      {"Up on the position slider", press(Key::up), &onPosition, {Command::seekForward, true}},
      {"Left on the position slider", press(Key::left), &onPosition, {Command::seekBackward, true}},
      {"Down on the position slider", press(Key::down), &onPosition, {Command::seekBackward, true}},
      {"Up on the volume slider", press(Key::up), &onVolume, passed},
      {"Left on the volume slider", press(Key::left), &onVolume, passed},
      {"Space with focus but no navigation",
       press(Key::space),
       &focusWithoutNavigation,
       {Command::togglePlay, true}},
      {"Space with navigation but no focus",
       press(Key::space),
       &navigationWithoutFocus,
       {Command::togglePlay, true}},
      {"Space", press(Key::space), &movie, {Command::togglePlay, true}},
      {"Left", press(Key::left), &movie, {Command::seekBackward, true}},
      {"Right", press(Key::right), &movie, {Command::seekForward, true}},
      {"Up on a film shows the controls", press(Key::up), &movie, {Command::markActivity, true}},
      {"Down on a film", press(Key::down), &movie, {Command::markActivity, true}},
      {"Left on live is swallowed", press(Key::left), &live, {Command::none, true}},
      {"Right on live is swallowed", press(Key::right), &live, {Command::none, true}},
      {"Down on live: next channel", press(Key::down), &live, {Command::nextChannel, true}},
      {"Up on live: previous channel", press(Key::up), &live, {Command::previousChannel, true}},
      {"another key", press(Key::other), &movie, passed},
      {"the letter F alone", press(Key::letterF), &movie, passed},
  };
  for (const auto& c : cases) EXPECT_EQ(Keys::decide(c.press, *c.context), c.decision) << c.name;
}

TEST(PlayerKeys, ReadsQtKeysWithTheMenuKeyAsCtrl) {
  // On macOS Qt reports the Command key as ControlModifier and the Control key as MetaModifier, so
  // this pair is ⌘⌃F.
  const Keys::Press chord = Keys::fromQt(Qt::Key_F, Qt::ControlModifier | Qt::MetaModifier);
  EXPECT_EQ(chord.key, Key::letterF);
  EXPECT_TRUE(chord.command);
  EXPECT_TRUE(chord.control);
  // Qt sends Shift+Tab as a key of its own, Key_Backtab. Without this mapping, walking backwards
  // would not begin keyboard navigation.
  EXPECT_EQ(Keys::fromQt(Qt::Key_Backtab, Qt::ShiftModifier).key, Key::tab);
  EXPECT_TRUE(Keys::fromQt(Qt::Key_Left, Qt::AltModifier).option);
  // A letter without a role in the player becomes Key::other, and the decision below leaves the
  // chord to the menus.
  EXPECT_EQ(Keys::fromQt(Qt::Key_Q, Qt::ControlModifier).key, Key::other);
  EXPECT_EQ(Keys::decide(Keys::fromQt(Qt::Key_Q, Qt::ControlModifier), {}),
            (Decision{Command::none, false}));
}

// Applies each rung's effect to the state, as the screen does, until the player closes.
std::vector<Command> ladder(Keys::Context context) {
  std::vector<Command> steps;
  // The limit ends the loop if a rung failed to give way and kept returning the same command; the
  // result would then hold ten steps and fail the comparison.
  for (int presses = 0; presses < 10; ++presses) {
    const Decision decision = Keys::decide(press(Key::escape), context);
    // ASSERT_TRUE would not compile here, because it returns without a value and this function
    // returns a vector.
    EXPECT_TRUE(decision.consumed);
    steps.push_back(decision.command);
    // Cleared on each press, whatever the command was: leaving keyboard navigation is a side
    // effect of Esc, not a rung of its own.
    context.keyboardNavigation = false;
    switch (decision.command) {
      case Command::closePanels: context.anyPanelOpen = false; break;
      case Command::cancelCountdown: context.countdownRunning = false; break;
      case Command::hideControls: context.controlsVisible = false; break;
      case Command::leaveFullScreen: context.fullScreen = false; break;
      // closePlayer ends the climb here, already recorded as the last step. A command without a
      // case above ends it too.
      default: return steps;
    }
  }
  return steps;
}

TEST(PlayerKeys, EscapeClimbsOneRungPerPress) {
  Keys::Context everything;
  everything.anyPanelOpen = true;
  everything.countdownRunning = true;
  everything.playing = true;
  everything.controlsVisible = true;
  everything.fullScreen = true;
  everything.keyboardNavigation = true;
  everything.focusedControl = "Oynat";
  // Navigation is on with a button focused, yet the first press already closes the panel, and five
  // presses give five commands.
  EXPECT_EQ(
      ladder(everything),
      (std::vector<Command>{Command::closePanels, Command::cancelCountdown, Command::hideControls,
                            Command::leaveFullScreen, Command::closePlayer}));

  Keys::Context paused = everything;  // paused: the controls rung is skipped
  // The controls are still visible in this context. It is playing being false that removes their
  // rung, so Esc goes straight to full screen.
  paused.anyPanelOpen = paused.countdownRunning = paused.playing = false;
  EXPECT_EQ(ladder(paused), (std::vector<Command>{Command::leaveFullScreen, Command::closePlayer}));

  Keys::Context hidden = paused;  // playing with the controls hidden, in a window
  // Playing brings the controls rung back, but with the controls already hidden and no full screen
  // to leave, the first press closes the player.
  hidden.playing = true;
  hidden.controlsVisible = false;
  hidden.fullScreen = false;
  EXPECT_EQ(ladder(hidden), (std::vector<Command>{Command::closePlayer}));
}

}  // namespace
}  // namespace velmora
