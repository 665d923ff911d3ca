#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/catalog_item.h"
#include "core/model/date.h"
#include "core/model/programme.h"

namespace velmora {

// The rules of the player screen that do not need a view: what the labels read, when the
// controls show, which buttons exist, where channel switching lands. QML binds to their
// results through PlayerScreenState.
struct PlayerScreenLogic {
  // A double as a whole number of the target type: truncated toward zero, clamped to the type's
  // range first (an extreme finite value would be undefined behaviour), NaN as 0.
  static std::int64_t toInt64(double value);
  static int toInt(double value);

  // "m:ss" below an hour, "h:mm:ss" from an hour on; not finite or negative reads "0:00".
  static std::string formatTime(double seconds);

  // The controls layer is present while any of these holds.
  static bool controlsShown(bool controlsVisible, bool keyboardNavigation, bool hasFocusedControl,
                            bool anyPanelOpen, bool countdownRunning);

  // The index of the channel to play after moving `delta` places from the playing one, wrapping
  // at both ends; none when the item is not live, it is not in the list, or nothing would change.
  static std::optional<std::size_t> switchChannelTarget(const std::vector<CatalogItem>& channels,
                                                        const CatalogItem& playing, int delta);

  // The first entry, in list order, that has started and not yet ended at `now`.
  static const Programme* currentProgramme(const std::vector<Programme>& programmes, Date now);

  // The title block's second line: "2. sezon · 5. bölüm" for an episode, empty otherwise (a live
  // channel shows its badge instead).
  static std::string episodeLine(const CatalogItem& item);

  // The scrubber's range is 0 to this: the duration when above 1, else 1.
  static double scrubberUpperBound(double duration);

  // Which panel buttons the group shows besides audio, subtitles, settings and full screen.
  struct PanelPresence {
    bool episodes = false;
    bool guide = false;
    friend bool operator==(const PanelPresence&, const PanelPresence&) = default;
  };
  static PanelPresence panelPresence(MediaKind kind, bool hasEpisodes);

  // The seasons of `episodes` without repeats, ascending; and the one the panel shows.
  static std::vector<std::int64_t> seasons(const std::vector<CatalogItem>& episodes);
  static std::optional<std::int64_t> currentSeason(std::int64_t selected,
                                                   const std::vector<std::int64_t>& seasons);

  // The identity of a player screen: a new one builds a new screen and controller. The scope and
  // the key are joined by the unit separator (U+001F), a control character that scopes and keys
  // do not carry, so "a" + "b:c" and "a:b" + "c" stay two identities.
  static std::string screenIdentity(const std::string& scope, const CatalogItem& item);

  // The mute button: its icon and its label.
  static std::string muteIcon(bool muted, double volume);
  static std::string muteLabel(bool muted);

  // "Boşluk  Oynat / duraklat" and the hint for the arrows.
  static std::string arrowsHint(bool live);

  // The next-episode card's line: "5 sn içinde sonraki bölüm".
  static std::string countdownLine(int seconds);
};

}  // namespace velmora
