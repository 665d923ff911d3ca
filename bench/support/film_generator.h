#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Seeded stand-ins for the built-in panel's film replies and for a panel's category lists.
// Same seed, same bytes, on every run and machine.
namespace velmora::bench {

struct FilmsReply {
  std::string streams;     // get_vod_streams: a JSON array of film objects
  std::string categories;  // get_vod_categories: the "TR | …" film categories and a few others
};

// `count` film listings of the built-in panel as it serves them: Turkish and foreign titles,
// language fields in several shapes (or none), TMDB ids as text or numbers, release years in
// fields or titles, and duplicate listings of one film (the same stream in another category,
// re-uploads under new ids, subtitled and foreign-audio copies). 50,000 come to about 19 MB.
FilmsReply generateBuiltInFilmsReply(std::size_t count, std::uint64_t seed);

// get_live_categories for the ids 1 to `count` that generateLiveStreamsReply draws from.
std::string generateLiveCategoriesReply(std::size_t count, std::uint64_t seed);

}  // namespace velmora::bench
