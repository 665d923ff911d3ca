#pragma once

#include <simdjson.h>

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "core/model/date.h"
#include "core/storage/playback_position.h"

namespace velmora {

inline constexpr std::size_t kMaximumRemotePositions = 2000;

// The positions of the service's progress reply for the source version `sourceVersion`, read
// as strictly as the progress file's own records: every entry a position of a known kind with
// a panel identifier (and, for an episode, a panel series identifier; no series for any other
// kind), finite seconds not below 0, and a finite `recordedAt` whose milliseconds fit 64 bits
// and lie no more than a day after `now`. Nothing when the reply is empty, names another
// source version, lacks "items", holds more than 2000 entries, or any entry fails: one bad
// entry rejects the whole reply, so a forged far-future time can never win later merges.
std::optional<std::vector<PlaybackPosition>> parseRemotePositions(simdjson::dom::object reply,
                                                                  std::string_view sourceVersion,
                                                                  Date now);

// Whether a position's time can be uploaded: finite and within the signed 64-bit range.
bool isUploadableRecordedAt(double recordedAt) noexcept;

}  // namespace velmora
