#pragma once

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/model/catalog_item.h"
#include "core/model/date.h"
#include "core/json/json_coding.h"
#include "core/storage/playback_position.h"

namespace velmora {

// One resume position on file.
struct ProgressRecord {
  double seconds = 0;  // the local resume point
  Date updatedAt = 0;  // the local clock at recording, or the service's position time
  std::optional<PlaybackPosition> position;  // as exchanged with the service
  std::optional<std::string> scopeHash;      // sha256Hex of the source scope
  std::optional<bool> pending;               // true: not yet confirmed by the service

  friend bool operator==(const ProgressRecord&, const ProgressRecord&) = default;
};

// Keys "seconds", "updatedAt" (required) and "position", "scopeHash", "pending" (left out when
// absent).
template <>
struct JSONCoding<ProgressRecord> {
  static nlohmann::json encode(const ProgressRecord& value);
  static void write(JSONWriter& writer, const ProgressRecord& value);  // encode()'s bytes
  static ProgressRecord decode(simdjson::dom::element json);
};

// Record key (64 hex digits) to record; the file holds it as one JSON object.
using ProgressRecords = std::unordered_map<std::string, ProgressRecord>;

// The resume positions of one viewer in one JSON file. There is no copy in memory: every
// operation reads the file afresh and every change rewrites it whole, so stores on the same
// file agree. Nothing here reports an error: a file that cannot be used reads as empty and a
// write that fails leaves the old file. Call it from one thread at a time (the repository's).
class ProgressStore {
 public:
  static constexpr std::size_t kLargestFileBytes = 1'048'576;
  static constexpr std::size_t kMaximumRecords = 2000;

  // No file means "progress.json" in the application-support directory.
  explicit ProgressStore(std::optional<std::filesystem::path> file = std::nullopt);

  static std::filesystem::path defaultFile();

  const std::filesystem::path& file() const noexcept { return file_; }

  // The records on file; empty when the file is missing, a link, over 1 MiB, malformed or
  // holds over 2000 records. A record that does not decode is left out, the others are kept.
  ProgressRecords load() const;

  // Keeps the 2000 newest records by `updatedAt` and, should those encode to more than the
  // 1 MiB that load() accepts, drops further oldest ones until the file fits: a file that its
  // own reader refused would lose every position at the next load.
  void save(const ProgressRecords& records) const;

  // Resume seconds of a film or an episode (its own key or a film's alias keys, the latest
  // record winning); 0 for other kinds or without a record.
  double seconds(const CatalogItem& item) const;

  // The episode among `episodes` whose record (with seconds > 0) is latest; the first in list
  // order on a tie.
  std::optional<CatalogItem> latestEpisode(const std::vector<CatalogItem>& episodes) const;

  // The records of `scope` that carry a position, newest first.
  std::vector<ProgressRecord> positionedRecords(std::string_view scope) const;

  // Folds the service's positions in, unless a local record is newer or confirms the same
  // position; an equal but pending local position becomes confirmed.
  void merge(const std::vector<PlaybackPosition>& positions, std::string_view scope) const;

  // Records a film or an episode stopped at `seconds` of `duration` at time `at`, pending
  // upload. Near the end (95 % or the last 15 s) the stored point is 0. Nothing is recorded
  // for other kinds, an empty scope, a negative or non-finite `seconds`, a `duration` that is
  // not finite and positive, or a time whose milliseconds do not fit 64 bits.
  std::optional<PlaybackPosition> record(const CatalogItem& item, double seconds, double duration,
                                         Date at) const;

  // sha256Hex("<scope>:<kind>:<seriesID>:<id>").
  static std::string recordKey(std::string_view scope, MediaKind kind, std::string_view seriesID,
                               std::string_view id);
  static std::string recordKey(const CatalogItem& item);
  // A film's keys under each of its alias identifiers, in the alias map's order.
  static std::vector<std::string> aliasKeys(const CatalogItem& item);

 private:
  struct Loaded {
    ProgressRecords records;
    bool unusable = false;  // present, but not readable as a whole (missing is usable: empty)
  };
  Loaded loadFile() const;
  // The records a change starts from. An unusable file is first moved aside (to
  // "<file>.unreadable-<milliseconds since 1970>") so the change cannot replace it with less;
  // nothing when that fails, and then nothing may be written.
  std::optional<ProgressRecords> loadForChange() const;

  std::filesystem::path file_;
};

}  // namespace velmora
