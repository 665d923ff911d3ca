#pragma once

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/json/json_coding.h"
#include "core/json/json_readers.h"
#include "core/model/date.h"
#include "core/model/media_kind.h"
#include "core/storage/cache_document.h"
#include "core/storage/lineup_cache_keys.h"

namespace velmora {

// The content of one entry file: a JSON object with the keys "version" (always 1), "scope",
// "savedAt", "expiresAt" (dates as seconds since 2001-01-01) and "value" (the value's own
// coded form). All five are required on reading; other keys are ignored.
template <class Value>
struct CacheEnvelope {
  std::int64_t version = 1;
  std::string scope;
  Date savedAt = 0;
  Date expiresAt = 0;
  Value value;
};

// A usable entry. `stale` asks the caller to refresh in the background while using the value.
template <class Value>
struct CacheHit {
  Value value;
  Date savedAt = 0;
  bool stale = false;
};

// Serialises the cache writes of the whole process, each from directory creation through
// eviction, so an eviction never runs beside another write. Reads never take it.
std::mutex& metadataCacheLock();

// The entry key of the catalogue of one kind.
std::string catalogCacheKey(MediaKind kind);
// The entry key of the home page kept beside the catalogues, filed under their scope.
inline constexpr std::string_view kHomePageCacheKey = "home-page";

// Decoded catalogue data kept between launches: one JSON envelope per entry file in a private
// directory, bound to a scope and to time, evicted oldest-written first. Best effort by
// design: a write that cannot be completed has no effect and a read that cannot be completed is
// a miss; nothing is reported or logged. Copies address the same directory. Reads and writes
// do their file work on the calling thread.
//
// The entries a start from disk needs whole (each kind's catalogue, the line-up's memo and its
// stored projection: tens of MB at a full panel; the home page built over them) live in a lane
// of their own, the "catalogues" folder, with a budget of their own: the many small entries
// (details, film information) never evict them, nor do they evict each other. That budget
// holds every such entry of one source at the largest entry size, so only another source's
// entries ever give way for them.
class MetadataCache {
 public:
  static constexpr std::int64_t kRepositoryBudget = 33'554'432;
  static constexpr std::int64_t kCatalogueBudget = 104'857'600;  // 5 × kLargestEntryBytes
  static constexpr std::size_t kLargestEntryBytes = 20'971'520;  // on write and on read
  static constexpr std::size_t kMaximumEntries = 128;
  static constexpr double kLargestAge = 604'800;  // seconds; an entry this old is a miss
  static constexpr double kStaleAge = 21'600;     // seconds; from this age on a hit is stale

  // No root means the default directory. Nothing is created until the first write.
  explicit MetadataCache(std::optional<std::filesystem::path> root = std::nullopt,
                         std::int64_t budget = kRepositoryBudget,
                         std::int64_t catalogueBudget = kCatalogueBudget);

  // Whether the entry `key` is kept in the catalogue lane.
  static bool isCatalogueLaneKey(std::string_view key);

  // "<caches directory>/metadata" (the caches directory already names the application).
  static std::filesystem::path defaultRoot();

  const std::filesystem::path& root() const noexcept { return root_; }
  std::int64_t budget() const noexcept { return budget_; }
  std::int64_t catalogueBudget() const noexcept { return catalogueBudget_; }

  // root / (sha256Hex(scope + "\0" + key) + ".json"), under root / "catalogues" for a key of
  // the catalogue lane.
  std::filesystem::path entryPath(std::string_view scope, std::string_view key) const;

  // The entry, when the caller's own limit `expiresAt` lies after `now`, the entry file is a
  // regular file (never a link) of at most 20 MiB, its envelope decodes with this scope, was
  // saved no later than `now` and less than 7 days before it, and has not expired.
  template <class Value>
  std::optional<CacheHit<Value>> read(std::string_view scope, std::string_view key, Date expiresAt,
                                      Date now) const;
  // The same read, also giving the expiry the envelope carries.
  template <class Value>
  std::optional<CacheHit<Value>> read(std::string_view scope, std::string_view key, Date expiresAt,
                                      Date now, Date& storedExpiry) const;

  // The same read with the value made by `decode` (element → std::optional<Value>) instead of
  // its coding: nothing or an exception from it is a miss.
  template <class Value, class Decode>
  std::optional<CacheHit<Value>> readDecoded(std::string_view scope, std::string_view key,
                                             Date expiresAt, Date now, Decode decode) const;
  // The same decoded read, also giving the expiry the envelope carries.
  template <class Value, class Decode>
  std::optional<CacheHit<Value>> readDecoded(std::string_view scope, std::string_view key,
                                             Date expiresAt, Date now, Decode decode,
                                             Date& storedExpiry) const;

  // The time rule of read() for an envelope saved at `savedAt` that expires at `storedExpiry`,
  // under the caller's limit `expiresAt`, at `now`: nothing when it is a miss, otherwise
  // whether the hit is stale. For a hit read earlier and used later, held to the same rule.
  static std::optional<bool> staleness(Date savedAt, Date storedExpiry, Date expiresAt, Date now);

  // Encodes `value` in its envelope, then stores it atomically and evicts its lane under
  // metadataCacheLock.
  // Refused without touching the disk when `expiresAt` is not after `savedAt`; dropped when
  // the encoding exceeds the smaller of its lane's budget and 20 MiB.
  template <class Value>
  void write(const Value& value, std::string_view scope, std::string_view key, Date expiresAt,
             Date savedAt) const;

  // Deletes the oldest entry files of the lane `keeping` (the file just written, never
  // deleted) is in, by modification time, until at most 128 remain and their sizes fit that
  // lane's budget. Files that are not regular "*.json" files are neither counted nor deleted.
  // Call with the lock held.
  void evict(const std::filesystem::path& keeping) const;

 private:
  struct CheckedEnvelope {
    CacheDocument document;  // owns the tree `value` points into
    simdjson::dom::element value;
    Date savedAt = 0;
    bool stale = false;
    Date expiresAt = 0;
  };

  static bool acceptsWrite(Date expiresAt, Date savedAt);
  std::optional<CheckedEnvelope> readEnvelope(std::string_view scope, std::string_view key,
                                              Date expiresAt, Date now) const;
  static constexpr std::int64_t kEnvelopeVersion = 1;

  // The envelope's text, keys in nlohmann's (byte) order so the bytes are those its dump()
  // gives; the value is written without a tree where its coding can. Throws on NaN, infinity
  // and broken UTF-8.
  // `capacity` is reserved up front: a large entry then grows in place instead of being copied
  // at every doubling (pages not written are never touched).
  template <class Value>
  static std::string encodeEnvelope(const Value& value, std::string_view scope, Date savedAt,
                                    Date expiresAt, std::size_t capacity = 0);
  // The larger encodings are dropped: the smaller of the key's lane budget and 20 MiB.
  std::size_t largestEntryBytes(std::string_view key) const;
  // Directory, size check, atomic write and eviction; the caller holds the lock.
  void storeLocked(std::string_view scope, std::string_view key, const std::string& bytes) const;
  bool prepareRootLocked(std::string_view key) const;
  std::filesystem::path catalogueRoot() const { return root_ / "catalogues"; }

  std::filesystem::path root_;
  std::int64_t budget_;
  std::int64_t catalogueBudget_;
};

template <class Value>
std::optional<CacheHit<Value>> MetadataCache::read(std::string_view scope, std::string_view key,
                                                   Date expiresAt, Date now) const {
  Date storedExpiry = 0;
  return read<Value>(scope, key, expiresAt, now, storedExpiry);
}

template <class Value>
std::optional<CacheHit<Value>> MetadataCache::read(std::string_view scope, std::string_view key,
                                                   Date expiresAt, Date now,
                                                   Date& storedExpiry) const {
  std::optional<CheckedEnvelope> envelope = readEnvelope(scope, key, expiresAt, now);
  if (!envelope) return std::nullopt;
  try {
    CacheHit<Value> hit{decodeJSON<Value>(envelope->value), envelope->savedAt, envelope->stale};
    storedExpiry = envelope->expiresAt;
    return hit;
  } catch (const std::exception&) {
    return std::nullopt;  // a value of the wrong form is a miss like any other
  }
}

template <class Value, class Decode>
std::optional<CacheHit<Value>> MetadataCache::readDecoded(std::string_view scope,
                                                          std::string_view key, Date expiresAt,
                                                          Date now, Decode decode) const {
  Date storedExpiry = 0;
  return readDecoded<Value>(scope, key, expiresAt, now, std::move(decode), storedExpiry);
}

template <class Value, class Decode>
std::optional<CacheHit<Value>> MetadataCache::readDecoded(std::string_view scope,
                                                          std::string_view key, Date expiresAt,
                                                          Date now, Decode decode,
                                                          Date& storedExpiry) const {
  std::optional<CheckedEnvelope> envelope = readEnvelope(scope, key, expiresAt, now);
  if (!envelope) return std::nullopt;
  try {
    std::optional<Value> value = decode(envelope->value);
    if (!value) return std::nullopt;
    storedExpiry = envelope->expiresAt;
    return CacheHit<Value>{std::move(*value), envelope->savedAt, envelope->stale};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

template <class Value>
std::string MetadataCache::encodeEnvelope(const Value& value, std::string_view scope, Date savedAt,
                                          Date expiresAt, std::size_t capacity) {
  std::string out;
  out.reserve(capacity);
  JSONWriter writer(out);
  writer.beginObject();
  writer.key("expiresAt");
  writer.number(expiresAt);
  writer.key("savedAt");
  writer.number(savedAt);
  writer.key("scope");
  writer.string(scope);
  writer.key("value");
  writeJSON(writer, value);
  writer.key("version");
  writer.integer(kEnvelopeVersion);
  writer.endObject();
  return out;
}

template <class Value>
void MetadataCache::write(const Value& value, std::string_view scope, std::string_view key,
                          Date expiresAt, Date savedAt) const {
  if (!acceptsWrite(expiresAt, savedAt)) return;
  // Encoded before the lock: up to 20 MiB of text must not hold up the other writers.
  std::string bytes;
  try {
    bytes = encodeEnvelope(value, scope, savedAt, expiresAt, largestEntryBytes(key) + 1);
  } catch (const std::exception&) {
    return;  // not encodable (NaN, broken UTF-8) or out of memory: the write has no effect
  }
  const std::lock_guard<std::mutex> lock(metadataCacheLock());
  if (!prepareRootLocked(key)) return;
  storeLocked(scope, key, bytes);
}

}  // namespace velmora
