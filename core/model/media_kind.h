#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace velmora {

enum class MediaKind { live, movie, series, episode };

// Declaration order, which is also the order the screens list kinds in.
inline constexpr std::array<MediaKind, 4> allMediaKinds = {MediaKind::live, MediaKind::movie,
                                                           MediaKind::series, MediaKind::episode};

constexpr std::string_view rawValue(MediaKind kind) noexcept {
  switch (kind) {
    case MediaKind::live: return "live";
    case MediaKind::movie: return "movie";
    case MediaKind::series: return "series";
    case MediaKind::episode: return "episode";
  }
  return {};
}

// Exact, case-sensitive match of a raw value; anything else is no kind.
constexpr std::optional<MediaKind> mediaKindFromRawValue(std::string_view text) noexcept {
  for (MediaKind kind : allMediaKinds) {
    if (rawValue(kind) == text) return kind;
  }
  return std::nullopt;
}

}  // namespace velmora

// A kind hashes like its raw text, so kind-keyed and text-keyed tables agree.
template <>
struct std::hash<velmora::MediaKind> {
  std::size_t operator()(velmora::MediaKind kind) const noexcept {
    return std::hash<std::string_view>{}(velmora::rawValue(kind));
  }
};
