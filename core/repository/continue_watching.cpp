/*
 * Turns playback positions into the items to resume, in two passes. The first gathers the film and
 * series ids the positions name, so that each given catalogue is indexed once for those ids; the
 * second walks the positions in order and looks each one up.
 */
#include "core/repository/continue_watching.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>

#include "core/repository/catalog_index.h"

namespace velmora {

bool continueWatchingNeeds(const std::vector<PlaybackPosition>& positions, MediaKind kind) {
  const MediaKind positionKind = kind == MediaKind::series ? MediaKind::episode : MediaKind::movie;
  return std::any_of(positions.begin(), positions.end(), [&](const PlaybackPosition& position) {
    return position.kind == positionKind && position.seconds > 0;
  });
}

std::vector<CatalogItem> continueWatchingList(const std::vector<PlaybackPosition>& positions,
                                              const Catalog* movies, const Catalog* series) {
  WantedIDs wantedFilms;
  WantedIDs wantedSeries;
  for (const PlaybackPosition& position : positions) {
    if (position.kind == MediaKind::movie) {
      wantedFilms.insert(position.id);
    } else if (position.seriesId) {
      wantedSeries.insert(*position.seriesId);
    }
  }
  std::optional<CatalogIndex> movieIndex;
  std::optional<CatalogIndex> seriesIndex;
  if (movies) movieIndex = positionIndex(*movies, wantedFilms);
  if (series) seriesIndex = positionIndex(*series, wantedSeries);

  std::vector<CatalogItem> out;
  std::unordered_set<std::string> seen;
  for (const PlaybackPosition& position : positions) {
    const bool isMovie = position.kind == MediaKind::movie;
    // Skipped before `seen` is touched, so an older, unfinished episode can still bring its series
    // in.
    if (!isMovie && !(position.seconds > 0)) continue;
    const std::optional<CatalogIndex>& index = isMovie ? movieIndex : seriesIndex;
    if (!index) continue;
    const std::string& id = isMovie ? position.id : position.seriesId.value_or(std::string());
    const auto found = index->find(id);
    if (found == index->end()) continue;
    // Marked as seen before the seconds are tested: a film at 0 s followed by an older position of
    // it at 300 s yields nothing. The item's key is compared, not the position's id.
    if (!seen.insert(found->second->key()).second) continue;
    if (position.seconds > 0) out.push_back(*found->second);
    if (out.size() == kContinueWatchingItems) break;
  }
  return out;
}

}  // namespace velmora
