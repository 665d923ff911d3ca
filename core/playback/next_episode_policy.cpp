/*
 * Works as a one-way state machine: begin sets a deadline, and claim or cancel clears it and
 * raises a flag that nothing lowers, so one object arms at most once.
 */
#include "core/playback/next_episode_policy.h"

#include <climits>
#include <cmath>

namespace velmora {

bool NextEpisodePolicy::validSuccessor(const CatalogItem& item,
                                       const std::optional<CatalogItem>& next) {
  if (!next) return false;
  if (item.kind != MediaKind::episode || next->kind != MediaKind::episode) return false;
  if (item.scope.empty() || item.scope != next->scope) return false;
  if (item.seriesID.empty() || item.seriesID != next->seriesID) return false;
  if (item.key() == next->key()) return false;
  // Gaps are allowed: after season 1 episode 9, both season 1 episode 12 and season 2 episode 1
  // pass, while a second copy of episode 9 under another key does not.
  return next->season > item.season ||
         (next->season == item.season && next->episode > item.episode);
}

bool NextEpisodePolicy::begin(const CatalogItem& item, const std::optional<CatalogItem>& next,
                              double duration, Date now) {
  if (cancelled_ || handled_ || deadline_) return false;
  if (!std::isfinite(duration) || duration <= 0) return false;
  if (!validSuccessor(item, next)) return false;
  deadline_ = now + countdown;
  return true;
}

int NextEpisodePolicy::remainingSeconds(Date now) const {
  if (!pending()) return 0;
  const double left = std::ceil(*deadline_ - now);
  // With 4.2 s left the result is 5, and at the deadline it is 0. The negated test also sends a
  // NaN to 0, which `left < 1` would let through.
  if (!(left >= 1)) return 0;
  // The countdown is five seconds; a clock set far back must not overflow the conversion.
  return left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

bool NextEpisodePolicy::claim(Date now, bool immediately) {
  if (!pending()) return false;
  if (!immediately && now < *deadline_) return false;
  handled_ = true;
  deadline_.reset();
  return true;
}

void NextEpisodePolicy::cancel() {
  cancelled_ = true;
  deadline_.reset();
}

}  // namespace velmora
