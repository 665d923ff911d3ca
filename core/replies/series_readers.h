#pragma once

#include <simdjson.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/json/json_readers.h"
#include "core/model/catalog_item.h"
#include "core/model/programme.h"
#include "core/model/series_detail.h"

namespace velmora {

// Readers of the panel's in-depth replies about one title: a series' seasons and episodes
// ("get_series_info") and a channel's programme guide ("get_short_epg"). Lenient per entry,
// strict per reply.

inline constexpr std::size_t kMaximumSeriesSeasons = 5'000;
inline constexpr std::size_t kMaximumSeriesEpisodes = 5'000;
inline constexpr std::size_t kMaximumGuideEntries = 4'096;

// The seasons and playable episodes of `series` (which must be of kind series). Throws
// invalidData for a malformed reply and limit for more than 5,000 episode entries in all.
SeriesDetail parseSeriesInfo(simdjson::dom::object reply, const CatalogItem& series);

// A season or episode number from 1 to `maximum`, given as digit text or as a whole number;
// 0 when the value is not usable.
std::int64_t episodeNumber(const JSONField& value, std::int64_t maximum);

// The guide's entries sorted by start. Throws invalidData for a missing or oversized list.
std::vector<Programme> parseEPGListings(simdjson::dom::object reply);

// Seconds since 1970 of a guide time: a number (milliseconds when above 9,999,999,999) or an
// ISO 8601 date-time, as text or as a JSON number.
std::optional<double> programmeTime(const JSONField& value);

// Start seconds and cleaned title (text::canonicalKey form) of the entries already taken from
// one guide.
using ProgrammeKeys = std::set<std::pair<double, std::string>>;

// One guide entry, or nothing when it is malformed or repeats an entry already in `seen`.
std::optional<Programme> programmeEntry(simdjson::dom::element value, ProgrammeKeys& seen);

}  // namespace velmora
