#pragma once

#include <cstddef>
#include <vector>

#include "core/model/catalog.h"
#include "core/model/catalog_item.h"
#include "core/model/media_kind.h"
#include "core/storage/playback_position.h"

namespace velmora {

inline constexpr std::size_t kContinueWatchingItems = 24;

// Whether a position with seconds above 0 needs the catalogue of `kind` (movie for a film, series
// for an episode).
bool continueWatchingNeeds(const std::vector<PlaybackPosition>& positions, MediaKind kind);

// The continue-watching list of `positions` (newest first): a film position as its film, an
// episode position as its series, each item once at the place of its newest position, at most
// 24. A finished film (0 s) is never listed but hides older positions of the same film; a
// finished episode hides nothing. A missing catalogue or item skips the position.
std::vector<CatalogItem> continueWatchingList(const std::vector<PlaybackPosition>& positions,
                                              const Catalog* movies, const Catalog* series);

}  // namespace velmora
