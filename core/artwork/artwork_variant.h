#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The size classes artwork is decoded and cached in; the raw value is the longest side, in
// pixels, of the decoded thumbnail.
enum class ArtworkVariant { logo = 192, poster = 512, feature = 1400 };

constexpr int rawValue(ArtworkVariant variant) noexcept {
  return static_cast<int>(variant);
}

// Exactly 192, 512 or 1400; any other number is no variant.
constexpr std::optional<ArtworkVariant> artworkVariantFromRawValue(int value) noexcept {
  switch (value) {
    case 192: return ArtworkVariant::logo;
    case 512: return ArtworkVariant::poster;
    case 1400: return ArtworkVariant::feature;
    default: return std::nullopt;
  }
}

// The host of the public movie database's image service, whose poster renditions live under
// "/t/p/<size>/<file>".
inline constexpr std::string_view kMovieDatabaseImageHost = "image.tmdb.org";

// The address to fetch for an artwork string, or nothing when the string is refused: only
// "https" addresses with a host and without user, password, query or fragment pass, parsed as
// the string stands (no trimming, case folding or encoding). For `poster` on the movie
// database's image host, the listed large renditions are rewritten to "w342". Pure: safe from
// any thread.
std::optional<std::string> source(ArtworkVariant variant, std::string_view artwork);

// The key of an artwork in the memory cache, the retry block and the join table: the raw value
// in decimal, "|", and the artwork string exactly as given (not the rewritten address).
std::string artworkCacheKey(ArtworkVariant variant, std::string_view artwork);

}  // namespace velmora

// A variant hashes like its raw value.
template <>
struct std::hash<velmora::ArtworkVariant> {
  std::size_t operator()(velmora::ArtworkVariant variant) const noexcept {
    return std::hash<int>{}(velmora::rawValue(variant));
  }
};
