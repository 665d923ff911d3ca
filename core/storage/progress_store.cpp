/*
 * Keeps playback resume points in one JSON file that is read anew for each operation and rewritten
 * whole for each change. Plain reads go through load(), which takes an unusable file as empty.
 * Changes start from loadForChange(), which first moves such a file aside, and end in save(),
 * which keeps the newest records that fit. record() stores a local stop as pending; merge() folds
 * in the service's positions and so confirms or replaces local ones. Only the path is held between
 * calls, so a change must run from its load to its save without another in between.
 */
#include "core/storage/progress_store.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <system_error>
#include <utility>

#include "core/json/json_readers.h"
#include "core/platform/files.h"
#include "core/storage/json_fields.h"
#include "core/storage/sha256_hex.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

bool isResumable(MediaKind kind) {
  return kind == MediaKind::movie || kind == MediaKind::episode;
}

// Milliseconds since 1970 of a date, rounded down; nothing when they do not fit 64 bits.
std::optional<double> millisecondsSince1970(Date date) {
  const double milliseconds = std::floor(unixSecondsFromDate(date) * 1000.0);
  // The upper bound is excluded because 2^63 is one more than the largest signed 64-bit value,
  // while -2^63 itself still fits.
  if (!std::isfinite(milliseconds) || milliseconds < -9223372036854775808.0 ||
      milliseconds >= 9223372036854775808.0) {
    return std::nullopt;
  }
  return milliseconds;
}

// nlohmann dumps NaN and infinity as null without complaint, so they are refused before they get
// into the tree.
nlohmann::json finiteNumber(double value) {
  if (!std::isfinite(value)) throw JSONEncodingError("JSON encoding: number is not finite");
  return nlohmann::json(value);
}

}  // namespace

// ProgressRecord coding

nlohmann::json JSONCoding<ProgressRecord>::encode(const ProgressRecord& value) {
  nlohmann::json out = {{"seconds", finiteNumber(value.seconds)},
                        {"updatedAt", finiteNumber(value.updatedAt)}};
  if (value.position) out["position"] = JSONCoding<PlaybackPosition>::encode(*value.position);
  if (value.scopeHash) out["scopeHash"] = storage_json::text(*value.scopeHash);
  if (value.pending) out["pending"] = *value.pending;
  return out;
}

// A new field has to go in at its sorted place here, or the output stops matching encode():
// "scopeHash" precedes "seconds" because 'c' sorts before 'e'.
void JSONCoding<ProgressRecord>::write(JSONWriter& writer, const ProgressRecord& value) {
  writer.beginObject();  // keys in byte order, as nlohmann keeps them
  if (value.pending) {
    writer.key("pending");
    writer.boolean(*value.pending);
  }
  if (value.position) {
    writer.key("position");
    JSONCoding<PlaybackPosition>::write(writer, *value.position);
  }
  if (value.scopeHash) {
    writer.key("scopeHash");
    writer.string(*value.scopeHash);
  }
  writer.key("seconds");
  writer.number(value.seconds);
  writer.key("updatedAt");
  writer.number(value.updatedAt);
  writer.endObject();
}

// Whatever throws in here costs one record, since loadFile() catches it for each member
// separately. Absent optional keys leave their fields empty.
ProgressRecord JSONCoding<ProgressRecord>::decode(simdjson::dom::element json) {
  const storage_json::Members members(json, "record");
  ProgressRecord out;
  out.seconds = storage_json::readNumber(members.required("seconds"), "seconds");
  out.updatedAt = storage_json::readNumber(members.required("updatedAt"), "updatedAt");
  if (const auto position = members.optional("position")) {
    out.position = JSONCoding<PlaybackPosition>::decode(*position);
  }
  if (const auto scopeHash = members.optional("scopeHash")) {
    out.scopeHash = storage_json::readString(*scopeHash, "scopeHash");
  }
  if (const auto pending = members.optional("pending")) {
    out.pending = storage_json::readBool(*pending, "pending");
  }
  return out;
}

// ProgressStore

ProgressStore::ProgressStore(std::optional<fs::path> file)
    : file_(file ? std::move(*file) : defaultFile()) {}

fs::path ProgressStore::defaultFile() {
  return applicationSupportDirectory() / "progress.json";
}

// The field order and the colons are part of what is hashed, so changing either would orphan the
// records already on file. An empty seriesID still keeps its colon, leaving two in a row.
std::string ProgressStore::recordKey(std::string_view scope, MediaKind kind,
                                     std::string_view seriesID, std::string_view id) {
  const std::string_view kindText = rawValue(kind);
  std::string text;
  text.reserve(scope.size() + kindText.size() + seriesID.size() + id.size() + 3);
  text.append(scope).append(1, ':').append(kindText).append(1, ':');
  text.append(seriesID).append(1, ':').append(id);
  return sha256Hex(text);
}

std::string ProgressStore::recordKey(const CatalogItem& item) {
  return recordKey(item.scope, item.kind, item.seriesID, item.id);
}

// Only the id is swapped for the alias; scope, kind and series stay the item's own. seconds()
// looks these keys up, and record() erases them.
std::vector<std::string> ProgressStore::aliasKeys(const CatalogItem& item) {
  std::vector<std::string> keys;
  if (!item.movieAliases) return keys;
  keys.reserve(item.movieAliases->size());
  for (const auto& [alias, unused] : *item.movieAliases) {
    keys.push_back(recordKey(item.scope, item.kind, item.seriesID, alias));
  }
  return keys;
}

// The result is marked unusable early and cleared only after the last check, so each early return
// or exception in between reports an unusable file with no records.
ProgressStore::Loaded ProgressStore::loadFile() const {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(file_, error);
  // Tested before the error code, because a missing path may set that code as well and must still
  // count as an empty, usable file.
  if (status.type() == fs::file_type::not_found) return {};
  Loaded out;
  out.unusable = true;  // until the file has been read as a whole
  if (error) return out;
  const std::optional<std::string> bytes = readFileNoFollow(file_, kLargestFileBytes);
  if (!bytes) return out;
  try {
    const JSONDocument document = JSONDocument::parse(*bytes, kLargestFileBytes);
    simdjson::dom::object object;
    if (document.root().get_object().get(object) != simdjson::SUCCESS) return out;
    // The factor of two leaves room for members that will be skipped or repeated: 3,000 members of
    // which 1,200 fail to decode give 1,800 records and pass the later check, while 4,001 members
    // are refused here.
    if (object.size() > 2 * kMaximumRecords) return out;  // plainly overfull; skip the decoding
    ProgressRecords records;
    records.reserve(object.size());
    for (const auto& [key, value] : object) {
      // One damaged record costs that record only.
      try {
        // The key is copied because the parsed document, which owns the text, ends with this
        // function. For a repeated key the last member that decodes wins.
        records.insert_or_assign(std::string(key), JSONCoding<ProgressRecord>::decode(value));
      } catch (const std::exception&) {
        continue;
      }
    }
    if (records.size() > kMaximumRecords) return out;
    out.records = std::move(records);
    // Skipped records do not make the file unusable, so the next save writes it without them.
    out.unusable = false;
    return out;
  } catch (const std::exception&) {
    return out;
  }
}

// Drops the unusable flag, which is fine for reading only. A change that started from here could
// replace an unreadable file with an almost empty one.
ProgressRecords ProgressStore::load() const {
  return loadFile().records;
}

std::optional<ProgressRecords> ProgressStore::loadForChange() const {
  Loaded loaded = loadFile();
  if (!loaded.unusable) return std::move(loaded.records);
  // A file that could not be read as a whole may still hold every position (a newer format, a
  // disk hiccup): keep it beside, under a name of its own, rather than replace it with less.
  const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  fs::path aside = file_;
  aside += ".unreadable-" + std::to_string(milliseconds.count());
  std::error_code error;
  // A rename can replace an existing file, so a name already taken, even by a dangling link, stops
  // the change.
  if (fs::exists(fs::symlink_status(aside, error))) return std::nullopt;
  fs::rename(file_, aside, error);
  if (error) return std::nullopt;
  return ProgressRecords();
}

void ProgressStore::save(const ProgressRecords& records) const {
  // Newest first; equal times keep the map's order, which is not fixed anyway.
  std::vector<const ProgressRecords::value_type*> order;
  // Sorting pointers avoids copying the records; they stay valid because the map is not modified
  // here.
  order.reserve(records.size());
  for (const auto& entry : records) order.push_back(&entry);
  std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
    return a->second.updatedAt > b->second.updatedAt;
  });
  if (order.size() > kMaximumRecords) order.resize(kMaximumRecords);

  // Without the directory nothing is written.
  if (!ensurePrivateDirectory(file_.parent_path())) return;

  // Write member by member, newest first, so the newest records that fit the read cap are
  // known without re-encoding the whole map.
  std::string bytes;
  try {
    bytes.reserve(std::min<std::size_t>(order.size() * 320 + 2, kLargestFileBytes));
    JSONWriter writer(bytes);
    writer.beginObject();
    for (const auto* entry : order) {
      // Taken before the key is written, so that cutting back to it removes the whole member and
      // not just its value.
      const std::size_t before = bytes.size();
      writer.key(entry->first);
      JSONCoding<ProgressRecord>::write(writer, entry->second);
      // One byte is held back for the brace: with 1,048,575 bytes so far the file ends at exactly
      // the cap and the record stays; one byte more and it goes.
      if (bytes.size() + 1 > kLargestFileBytes) {  // with the closing brace
        bytes.resize(before);                      // this one and every older one are dropped
        break;
      }
    }
    bytes.append(1, '}');
  } catch (const std::exception&) {
    // An exception while encoding gives up the whole save, and the file on disk stays as it was.
    return;
  }
  // The file is written with mode 0600 before it replaces the old one.
  writeFileAtomically(file_, bytes);
}

double ProgressStore::seconds(const CatalogItem& item) const {
  if (!isResumable(item.kind)) return 0;
  const ProgressRecords records = load();
  if (records.empty()) return 0;

  const ProgressRecord* best = nullptr;
  auto consider = [&](const std::string& key) {
    const auto found = records.find(key);
    if (found == records.end()) return;
    // Only a strictly later record replaces the best one, so the item's own key, considered first,
    // wins a tie. The time decides, not the position: an own record of 0 s at time 200 beats an
    // alias record of 1,200 s at time 100, and the film starts over.
    if (best == nullptr || found->second.updatedAt > best->updatedAt) best = &found->second;
  };
  consider(recordKey(item));
  for (const std::string& key : aliasKeys(item)) consider(key);
  if (best == nullptr) return 0;
  return best->seconds >= 0 && std::isfinite(best->seconds) ? best->seconds : 0;
}

std::optional<CatalogItem> ProgressStore::latestEpisode(
    const std::vector<CatalogItem>& episodes) const {
  const ProgressRecords records = load();
  const CatalogItem* best = nullptr;
  Date bestTime = 0;
  for (const CatalogItem& item : episodes) {
    if (item.kind != MediaKind::episode) continue;
    const auto found = records.find(recordKey(item));
    // A stored 0 marks an episode as finished or not begun, so it is passed over even when its
    // record is the latest.
    if (found == records.end() || !(found->second.seconds > 0)) continue;
    if (best == nullptr || found->second.updatedAt > bestTime) {
      best = &item;
      bestTime = found->second.updatedAt;
    }
  }
  if (best == nullptr) return std::nullopt;
  return *best;
}

std::vector<ProgressRecord> ProgressStore::positionedRecords(std::string_view scope) const {
  const std::string scopeHash = sha256Hex(scope);
  std::vector<ProgressRecord> out;
  // The loop keeps the temporary map alive until it ends and nothing else uses that map, so its
  // records can be moved out.
  for (auto& [key, record] : load()) {
    // A record without a scopeHash compares unequal and is left out.
    if (record.position && record.scopeHash == scopeHash) out.push_back(std::move(record));
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.updatedAt > b.updatedAt; });
  return out;
}

void ProgressStore::merge(const std::vector<PlaybackPosition>& positions,
                          std::string_view scope) const {
  std::optional<ProgressRecords> loaded = loadForChange();
  if (!loaded) return;
  ProgressRecords& records = *loaded;
  const std::string scopeHash = sha256Hex(scope);
  bool changed = false;
  for (const PlaybackPosition& position : positions) {
    if (!isResumable(position.kind)) continue;
    const std::string key =
        recordKey(scope, position.kind, position.seriesId.value_or(std::string()), position.id);
    const Date serviceTime = dateFromUnixSeconds(position.recordedAt / 1000.0);

    if (const auto found = records.find(key); found != records.end()) {
      const ProgressRecord& local = found->second;
      if (local.position) {
        // Times are compared in whole milliseconds, as exchanged, and not by updatedAt, whose
        // finer fraction could make a local record look newer than its own echo. With a local time
        // of 5000, a service time of 4000 is ignored and 6000 replaces the record.
        if (local.position->recordedAt > position.recordedAt) continue;
        // At equal times only a pending record goes on to be rewritten, now with pending false; an
        // absent flag counts as confirmed.
        if (local.position->recordedAt == position.recordedAt && local.pending != true) continue;
      } else if (local.updatedAt > serviceTime) {
        continue;
      }
    }
    records.insert_or_assign(
        key, ProgressRecord{position.seconds, serviceTime, position, scopeHash, false});
    changed = true;
  }
  // Skipping the save when each position was passed over spares rewriting the file.
  if (changed) save(records);
}

std::optional<PlaybackPosition> ProgressStore::record(const CatalogItem& item, double seconds,
                                                      double duration, Date at) const {
  // All arguments are checked before loadForChange(), which may rename the file, so a refused call
  // leaves the disk untouched. The negated comparisons also refuse NaN.
  if (!isResumable(item.kind) || !std::isfinite(seconds) || !(seconds >= 0) ||
      !std::isfinite(duration) || !(duration > 0) || item.scope.empty()) {
    return std::nullopt;
  }
  const std::optional<double> recordedAt = millisecondsSince1970(at);
  if (!recordedAt) return std::nullopt;

  std::optional<ProgressRecords> loaded = loadForChange();
  if (!loaded) return std::nullopt;
  ProgressRecords& records = *loaded;
  // Erased before the new record goes in, so an alias equal to the item's own id cannot remove
  // what is stored below.
  for (const std::string& key : aliasKeys(item)) records.erase(key);

  // Near the end the entry counts as finished and starts over next time.
  const double stored =
      seconds >= 0.95 * duration || seconds >= duration - 15 ? 0 : std::min(seconds, duration);

  PlaybackPosition position;
  position.kind = item.kind;
  position.id = item.id;
  if (item.kind == MediaKind::episode) position.seriesId = item.seriesID;
  // The 15-second rule sets in first below 300 s of duration, the 95 % rule above it: 100 s counts
  // as finished from 85 s, 6,000 s from 5,700 s. At 15 s or less the stored point is always 0.
  position.seconds = stored;
  position.recordedAt = *recordedAt;

  records.insert_or_assign(recordKey(item),
                           ProgressRecord{stored, at, position, sha256Hex(item.scope), true});
  // save() reports no failure, so the position is returned even if the file could not be written.
  save(records);
  return position;
}

}  // namespace velmora
