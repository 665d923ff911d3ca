#pragma once

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "core/json/json_coding.h"
#include "core/model/media_kind.h"

namespace velmora {

// A resume point as the service and this client exchange it.
struct PlaybackPosition {
  MediaKind kind = MediaKind::movie;  // only films and episodes are stored
  std::string id;
  std::optional<std::string> seriesId;  // an episode's series; absent for films
  double seconds = 0;
  double recordedAt = 0;  // milliseconds since 1970-01-01 UTC, a whole number

  // The body of one position upload: "kind", "id", "seconds", "recordedAt" (an integer, the
  // fraction cut off), "sourceVersion" and, when present, "seriesId". Throws
  // VelmoraError(invalidData) for a non-finite `seconds` or a `recordedAt` outside the signed
  // 64-bit range, which only a damaged file or reply can hold.
  nlohmann::json uploadBody(const std::string& sourceVersion) const;

  friend bool operator==(const PlaybackPosition&, const PlaybackPosition&) = default;
};

// Keys "kind", "id", "seriesId" (left out when absent), "seconds", "recordedAt".
template <>
struct JSONCoding<PlaybackPosition> {
  static nlohmann::json encode(const PlaybackPosition& value);
  static void write(JSONWriter& writer, const PlaybackPosition& value);  // encode()'s bytes
  static PlaybackPosition decode(simdjson::dom::element json);
};

}  // namespace velmora
