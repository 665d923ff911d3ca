/*
 * Holds the player screen's calculations and texts as functions of their arguments alone. The
 * conversions to integers clamp first, and formatTime() builds on them. seasons() returns the
 * sorted list that currentSeason() searches, and screenIdentity() gives PlayerHost the string by
 * which it keeps or replaces a screen.
 */
#include "app/player/player_screen_logic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace velmora {

namespace {

// Cuts the fraction toward zero and clamps to the type's range, because casting a double outside
// that range is undefined behaviour. As int, 2.9 gives 2, -2.9 gives -2 and 1e20 gives the
// maximum; NaN gives 0.
template <typename Int>
Int clampedTruncation(double value) {
  if (std::isnan(value)) return 0;
  // The bounds as doubles: the lower one is exact; the upper one rounds up to 2^63 for int64,
  // so the comparison is >= and the result is the type's maximum.
  constexpr double low = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double high = static_cast<double>(std::numeric_limits<Int>::max());
  if (value <= low) return std::numeric_limits<Int>::min();
  if (value >= high) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}

}  // namespace

std::int64_t PlayerScreenLogic::toInt64(double value) {
  return clampedTruncation<std::int64_t>(value);
}

int PlayerScreenLogic::toInt(double value) {
  return clampedTruncation<int>(value);
}

std::string PlayerScreenLogic::formatTime(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return "0:00";
  // Whole seconds, cut and not rounded: 3599.9 becomes 59:59, 65 becomes 1:05 and 3725 becomes
  // 1:02:05.
  const std::int64_t s = toInt64(seconds);
  char text[48];
  if (s < 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(s / 60),
                  static_cast<long long>(s % 60));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                  static_cast<long long>((s / 60) % 60), static_cast<long long>(s % 60));
  }
  return text;
}

bool PlayerScreenLogic::controlsShown(bool controlsVisible, bool keyboardNavigation,
                                      bool hasFocusedControl, bool anyPanelOpen,
                                      bool countdownRunning) {
  // Focus counts only during keyboard navigation; an open panel or a running countdown shows the
  // controls even when controlsVisible is false.
  return controlsVisible || (keyboardNavigation && hasFocusedControl) || anyPanelOpen ||
         countdownRunning;
}

std::optional<std::size_t> PlayerScreenLogic::switchChannelTarget(
    const std::vector<CatalogItem>& channels, const CatalogItem& playing, int delta) {
  if (playing.kind != MediaKind::live || channels.empty()) return std::nullopt;
  const std::string key = playing.key();
  const auto found = std::find_if(channels.begin(), channels.end(),
                                  [&](const CatalogItem& channel) { return channel.key() == key; });
  if (found == channels.end()) return std::nullopt;
  const auto count = static_cast<std::int64_t>(channels.size());
  const auto index = static_cast<std::int64_t>(found - channels.begin());
  // The double remainder keeps any delta in range, also one larger than the list.
  const std::int64_t target = ((index + delta) % count + count) % count;
  // With five channels, delta -1 from index 0 gives 4 and delta 12 gives 2. A full lap, or a list
  // of one, lands on the playing channel and means no switch.
  if (target == index) return std::nullopt;
  return static_cast<std::size_t>(target);
}

const Programme* PlayerScreenLogic::currentProgramme(const std::vector<Programme>& programmes,
                                                     Date now) {
  for (const Programme& programme : programmes) {
    // The start is inclusive and the end exclusive, so of two back-to-back programmes only the
    // later one matches at the boundary. The returned pointer refers into the caller's list and
    // lasts no longer than its elements.
    if (programme.startsAt <= now && programme.endsAt > now) return &programme;
  }
  return nullptr;
}

std::string PlayerScreenLogic::episodeLine(const CatalogItem& item) {
  if (item.kind != MediaKind::episode) return {};
  return std::to_string(item.season) + ". sezon · " + std::to_string(item.episode) + ". bölüm";
}

// The result is at least 1, so a duration of 0 still leaves a range above zero; 90 stays 90.
double PlayerScreenLogic::scrubberUpperBound(double duration) {
  // NaN fails the comparison and gives 1 too.
  return duration > 1 ? duration : 1;
}

PlayerScreenLogic::PanelPresence PlayerScreenLogic::panelPresence(MediaKind kind,
                                                                  bool hasEpisodes) {
  return {hasEpisodes, kind == MediaKind::live};
}

std::vector<std::int64_t> PlayerScreenLogic::seasons(const std::vector<CatalogItem>& episodes) {
  std::vector<std::int64_t> numbers;
  numbers.reserve(episodes.size());
  for (const CatalogItem& episode : episodes) numbers.push_back(episode.season);
  std::sort(numbers.begin(), numbers.end());
  // unique() drops only adjacent repeats, hence the sort: 2, 1, 2 becomes 1, 2, 2 and then 1, 2.
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

std::optional<std::int64_t> PlayerScreenLogic::currentSeason(
    std::int64_t selected, const std::vector<std::int64_t>& seasons) {
  if (seasons.empty()) return std::nullopt;
  // The binary search needs ascending input, as seasons() gives. A selection not in the list falls
  // back to the lowest season: 3 among 1 and 2 gives 1.
  if (std::binary_search(seasons.begin(), seasons.end(), selected)) return selected;
  return seasons.front();
}

std::string PlayerScreenLogic::screenIdentity(const std::string& scope, const CatalogItem& item) {
  // The separator keeps different pairs apart: without it, scope ab with key c would equal scope a
  // with key bc.
  return scope + '\x1f' + item.key();
}

std::string PlayerScreenLogic::muteIcon(bool muted, double volume) {
  // Zero volume shows the slashed speaker even when not muted.
  return muted || volume == 0 ? "speaker.slash.fill" : "speaker.wave.2.fill";
}

std::string PlayerScreenLogic::muteLabel(bool muted) {
  return muted ? "Sesi aç" : "Sesi kapat";
}

std::string PlayerScreenLogic::arrowsHint(bool live) {
  return live ? "↑ ↓  Kanal değiştir" : "← →  10 sn sar";
}

std::string PlayerScreenLogic::countdownLine(int seconds) {
  return std::to_string(seconds) + " sn içinde sonraki bölüm";
}

}  // namespace velmora
