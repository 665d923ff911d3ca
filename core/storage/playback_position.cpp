/*
 * Converts a playback position to JSON for upload and to and from its stored form. encode() builds
 * a tree while write() streams the same text, so a change to the keys or the number rule of one
 * must be made in the other. uploadBody differs from both: it cuts `recordedAt` to an integer,
 * leaves `seconds` a double and adds the source version.
 */
#include "core/storage/playback_position.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "core/model/velmora_error.h"
#include "core/storage/json_fields.h"

namespace velmora {

namespace {

// Whole numbers within the exact range of a double are written without a fraction, as the
// millisecond times they are.
nlohmann::json number(double value) {
  // JSON has no form for NaN or infinity, and nlohmann would write null, which decode() refuses
  // for a required number.
  if (!std::isfinite(value)) throw JSONEncodingError("JSON encoding: number is not finite");
  constexpr double kExact = 9007199254740992.0;  // 2^53
  // 1500.0 becomes 1500, while 1500.5 keeps its fraction. The bound also keeps the cast within the
  // 64-bit range.
  if (value == std::trunc(value) && std::fabs(value) <= kExact) {
    return nlohmann::json(static_cast<std::int64_t>(value));
  }
  return nlohmann::json(value);
}

// The streaming twin of number(); both must choose between integer and fraction alike.
void writeNumber(JSONWriter& writer, double value) {
  if (!std::isfinite(value)) throw JSONEncodingError("JSON encoding: number is not finite");
  constexpr double kExact = 9007199254740992.0;  // 2^53
  if (value == std::trunc(value) && std::fabs(value) <= kExact) {
    writer.integer(static_cast<std::int64_t>(value));
  } else {
    writer.number(value);
  }
}

}  // namespace

// The range test must come before the cast, because converting a double that does not fit is
// undefined behaviour. A `recordedAt` of 1500.9 is sent as 1500.
nlohmann::json PlaybackPosition::uploadBody(const std::string& sourceVersion) const {
  // 2^63 is exactly representable; anything at or above it does not fit.
  if (!std::isfinite(seconds) || !std::isfinite(recordedAt) ||
      !(recordedAt >= -9223372036854775808.0 && recordedAt < 9223372036854775808.0)) {
    throw VelmoraError(VelmoraError::invalidData);
  }
  nlohmann::json body = {
      {"kind", std::string(rawValue(kind))},
      {"id", id},
      {"seconds", seconds},
      {"recordedAt", static_cast<std::int64_t>(std::trunc(recordedAt))},
      {"sourceVersion", sourceVersion},
  };
  if (seriesId) body["seriesId"] = *seriesId;
  return body;
}

nlohmann::json JSONCoding<PlaybackPosition>::encode(const PlaybackPosition& value) {
  nlohmann::json out = {
      {"kind", JSONCoding<MediaKind>::encode(value.kind)},
      {"id", storage_json::text(value.id)},
      {"seconds", number(value.seconds)},
      {"recordedAt", number(value.recordedAt)},
  };
  if (value.seriesId) out["seriesId"] = storage_json::text(*value.seriesId);
  return out;
}

void JSONCoding<PlaybackPosition>::write(JSONWriter& writer, const PlaybackPosition& value) {
  writer.beginObject();  // keys in byte order, as nlohmann keeps them
  writer.key("id");
  writer.string(value.id);
  writer.key("kind");
  JSONCoding<MediaKind>::write(writer, value.kind);
  writer.key("recordedAt");
  writeNumber(writer, value.recordedAt);
  writer.key("seconds");
  writeNumber(writer, value.seconds);
  // "seriesId" sorts after "seconds" because 'c' comes before 'r', so the optional member goes
  // last.
  if (value.seriesId) {
    writer.key("seriesId");
    writer.string(*value.seriesId);
  }
  writer.endObject();
}

// A missing or null "seriesId" leaves the field empty; any other missing member throws.
// `recordedAt` is taken as it stands, fraction included, and its range is tested only in
// uploadBody.
PlaybackPosition JSONCoding<PlaybackPosition>::decode(simdjson::dom::element json) {
  const storage_json::Members members(json, "position");
  PlaybackPosition out;
  out.kind = JSONCoding<MediaKind>::decode(members.required("kind"));
  out.id = storage_json::readString(members.required("id"), "id");
  if (const auto series = members.optional("seriesId")) {
    out.seriesId = storage_json::readString(*series, "seriesId");
  }
  out.seconds = storage_json::readNumber(members.required("seconds"), "seconds");
  out.recordedAt = storage_json::readNumber(members.required("recordedAt"), "recordedAt");
  return out;
}

}  // namespace velmora
