/*
 * Turns the service's progress reply into playback positions, all or nothing. The frame of the
 * reply is checked first, then each entry is decoded and held against the limits, and the first
 * failure ends the parse without a result. readRemotePositions merges a result into the progress
 * store.
 */
#include "core/repository/remote_positions_reply.h"

#include <cmath>
#include <exception>

#include "core/json/json_readers.h"
#include "core/text/unicode.h"

namespace velmora {

namespace {

constexpr double kLatestFutureSeconds = 86'400;

bool isAcceptable(const PlaybackPosition& position, double latestMilliseconds) {
  if (!isPanelIdentifierText(position.id)) return false;
  if (position.kind == MediaKind::episode) {
    if (!position.seriesId || !isPanelIdentifierText(*position.seriesId)) return false;
  } else if (position.seriesId) {
    return false;
  }
  // NaN < 0 is false, so the sign test alone would let NaN through.
  if (!std::isfinite(position.seconds) || position.seconds < 0) return false;
  return isUploadableRecordedAt(position.recordedAt) && position.recordedAt <= latestMilliseconds;
}

}  // namespace

bool isUploadableRecordedAt(double recordedAt) noexcept {
  // 2^63 is exactly representable; anything at or above it does not fit.
  return std::isfinite(recordedAt) && recordedAt >= -9223372036854775808.0 &&
         recordedAt < 9223372036854775808.0;
}

std::optional<std::vector<PlaybackPosition>> parseRemotePositions(simdjson::dom::object reply,
                                                                  std::string_view sourceVersion,
                                                                  Date now) {
  if (reply.size() == 0) return std::nullopt;
  const auto version = jsonString(field(reply, "sourceVersion"));
  if (!version || !text::canonicallyEqual(*version, sourceVersion)) return std::nullopt;
  const JSONField items = field(reply, "items");
  simdjson::dom::array array;
  if (!items || items->get_array().get(array) != simdjson::SUCCESS) return std::nullopt;
  // An empty list passes and gives an empty vector, which the caller merges as a success and
  // follows with the longer pause; nullopt counts as a failure.
  if (array.size() > kMaximumRemotePositions) return std::nullopt;

  // `recordedAt` is in milliseconds: at Unix second 1,000 the latest accepted value is (1,000 +
  // 86,400) * 1,000 = 87,400,000.
  const double latestMilliseconds = (unixSecondsFromDate(now) + kLatestFutureSeconds) * 1000.0;
  std::vector<PlaybackPosition> out;
  out.reserve(array.size());
  for (simdjson::dom::element entry : array) {
    if (!entry.is_object()) return std::nullopt;
    try {
      PlaybackPosition position = JSONCoding<PlaybackPosition>::decode(entry);
      if (!isAcceptable(position, latestMilliseconds)) return std::nullopt;
      out.push_back(std::move(position));
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace velmora
