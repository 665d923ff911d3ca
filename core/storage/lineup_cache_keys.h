#pragma once

#include <string_view>

namespace velmora {

// The metadata-cache keys of the live line-up's memo, of the projection stored beside it and of
// the facts of that projection's channels.
// The cache keeps them in its catalogue lane, so they are named here, below both.
// A change of an entry's form needs a new key: an entry of another form is then never read.
inline constexpr std::string_view kLineupMemoCacheKey = "channel-analysis-v2";
inline constexpr std::string_view kLineupProjectionCacheKey = "live-lineup-v1";
inline constexpr std::string_view kLineupFactsCacheKey = "live-lineup-facts-v1";

}  // namespace velmora
