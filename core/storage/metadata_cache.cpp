/*
 * Maps a scope and key to an entry file, checks the envelope read from it and keeps each lane
 * within its limits. On a write, the header's template encodes the value, takes the process lock,
 * prepares the directories and calls storeLocked, which ends in an eviction. On a read,
 * readEnvelope parses the file and applies the time rule, then the header's templates decode the
 * value it hands back. Path, size limit and directory creation all ask isCatalogueLaneKey, so they
 * agree on an entry's lane.
 */
#include "core/storage/metadata_cache.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/platform/files.h"
#include "core/storage/sha256_hex.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

// An absent field or one of another kind gives nothing instead of throwing, which readEnvelope
// turns into a miss.
std::optional<double> number(const JSONField& value) {
  if (!value) return std::nullopt;
  double out = 0;
  switch (value->type()) {
    case simdjson::dom::element_type::INT64:
      return static_cast<double>(value->get_int64().value_unsafe());
    case simdjson::dom::element_type::UINT64:
      return static_cast<double>(value->get_uint64().value_unsafe());
    case simdjson::dom::element_type::DOUBLE:
      if (value->get_double().get(out) == simdjson::SUCCESS) return out;
      return std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace

// One lock serves every MetadataCache object, since several may address the same directory. The
// local static is built on first use, and the language makes that initialisation thread-safe.
std::mutex& metadataCacheLock() {
  static std::mutex lock;
  return lock;
}

std::string catalogCacheKey(MediaKind kind) {
  if (kind == MediaKind::movie) return "catalog-movie-turkish-v1";
  return "catalog-" + std::string(rawValue(kind));
}

MetadataCache::MetadataCache(std::optional<fs::path> root, std::int64_t budget,
                             std::int64_t catalogueBudget)
    : root_(root ? std::move(*root) : defaultRoot()),
      budget_(budget),
      catalogueBudget_(catalogueBudget) {}

// The answer depends on the key alone. A key that changes lane also changes path, so its earlier
// entry is no longer found.
bool MetadataCache::isCatalogueLaneKey(std::string_view key) {
  if (key == kLineupMemoCacheKey || key == kLineupProjectionCacheKey ||
      key == kLineupFactsCacheKey || key == kHomePageCacheKey) {
    return true;
  }
  for (const MediaKind kind : {MediaKind::live, MediaKind::movie, MediaKind::series}) {
    if (key == catalogCacheKey(kind)) return true;
  }
  return false;
}

fs::path MetadataCache::defaultRoot() {
  return cachesDirectory() / "metadata";
}

// The NUL keeps the two parts apart: without it, scope "ab" with key "c" and scope "a" with key
// "bc" would hash to the same name. Hashing also keeps characters such as slashes in a scope or
// key out of the file name.
fs::path MetadataCache::entryPath(std::string_view scope, std::string_view key) const {
  std::string name;
  name.reserve(scope.size() + 1 + key.size());
  name.append(scope).append(1, '\0').append(key);
  return (isCatalogueLaneKey(key) ? catalogueRoot() : root_) / (sha256Hex(name) + ".json");
}

bool MetadataCache::acceptsWrite(Date expiresAt, Date savedAt) {
  // Non-finite dates have no JSON form, so they could only produce an unreadable entry.
  return std::isfinite(expiresAt) && std::isfinite(savedAt) && expiresAt > savedAt;
}

// The root comes first because the catalogue folder lies inside it.
bool MetadataCache::prepareRootLocked(std::string_view key) const {
  return ensurePrivateDirectory(root_) &&
         (!isCatalogueLaneKey(key) || ensurePrivateDirectory(catalogueRoot()));
}

// A negative budget must be caught before the cast, which would turn it into a huge unsigned
// limit. It gives 0 instead, so every envelope is dropped. With the default budgets both lanes
// come out at 20,971,520 bytes.
std::size_t MetadataCache::largestEntryBytes(std::string_view key) const {
  const std::int64_t budget = isCatalogueLaneKey(key) ? catalogueBudget_ : budget_;
  return budget < 0 ? 0
                    : std::min<std::size_t>(static_cast<std::size_t>(budget), kLargestEntryBytes);
}

void MetadataCache::storeLocked(std::string_view scope, std::string_view key,
                                const std::string& bytes) const {
  if (bytes.size() > largestEntryBytes(key)) return;
  const fs::path path = entryPath(scope, key);
  // The temporary file gets mode 0600 before it is renamed into place, so the entry never
  // exists with another mode and a mode failure is a failed write that keeps the old file.
  if (!writeFileAtomically(path, bytes)) return;
  if (isCatalogueLaneKey(key)) {
    // The same entry as kept before the lane existed: never read again, so it goes now.
    removeFile(root_ / path.filename());
  }
  evict(path);
}

// The tests are phrased so that a NaN date is a miss: a NaN `savedAt` passes the second test but
// makes `age` NaN, which fails `age < kLargestAge`. With the other limits met, an age of 21,599
// seconds is fresh, 21,600 is stale and 604,800 is a miss.
std::optional<bool> MetadataCache::staleness(Date savedAt, Date storedExpiry, Date expiresAt,
                                             Date now) {
  const double age = now - savedAt;
  if (!(expiresAt > now) || savedAt > now || !(age < kLargestAge) || !(storedExpiry > now)) {
    return std::nullopt;
  }
  return age >= kStaleAge;
}

std::optional<MetadataCache::CheckedEnvelope> MetadataCache::readEnvelope(std::string_view scope,
                                                                          std::string_view key,
                                                                          Date expiresAt,
                                                                          Date now) const {
  // staleness() repeats this test, but making it here spares reading and parsing a file that could
  // not be used.
  if (!(expiresAt > now)) return std::nullopt;
  try {
    // Refuses links and non-regular items, and checks the size before reading any byte.
    std::optional<CacheDocument> read = CacheDocument::read(entryPath(scope, key),
                                                            kLargestEntryBytes);
    if (!read) return std::nullopt;
    CacheDocument document = std::move(*read);
    simdjson::dom::object object;
    if (document.root().get_object().get(object) != simdjson::SUCCESS) return std::nullopt;

    const std::optional<double> version = number(field(object, "version"));
    const std::optional<std::string_view> storedScope = jsonString(field(object, "scope"));
    const std::optional<double> savedAt = number(field(object, "savedAt"));
    const std::optional<double> storedExpiry = number(field(object, "expiresAt"));
    const JSONField value = field(object, "value");
    if (!version || !storedScope || !savedAt || !storedExpiry || !value) return std::nullopt;

    // The scope is already part of the hashed file name; comparing the stored text also refuses a
    // file whose content does not belong to its name.
    if (*version != static_cast<double>(kEnvelopeVersion) || *storedScope != scope) {
      return std::nullopt;
    }
    const std::optional<bool> stale = staleness(*savedAt, *storedExpiry, expiresAt, now);
    if (!stale) return std::nullopt;
    const simdjson::dom::element element = *value;
    // The element is only a handle into the parsed tree, so the document moves into the result
    // with it and must live until the value is decoded.
    return CheckedEnvelope{std::move(document), element, *savedAt, *stale, *storedExpiry};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The lane is taken from the kept file's parent directory and only that directory is listed, so
// one lane's files never count against the other.
void MetadataCache::evict(const fs::path& keeping) const {
  const fs::path lane = keeping.parent_path();
  const std::int64_t budget = lane == catalogueRoot() ? catalogueBudget_ : budget_;
  std::optional<std::vector<DirectoryEntry>> listing = listDirectory(lane);
  if (!listing) return;

  std::vector<DirectoryEntry> entries;
  entries.reserve(listing->size());
  for (DirectoryEntry& entry : *listing) {
    if (!entry.isRegularFile || fs::path(entry.name).extension() != ".json") continue;
    entries.push_back(std::move(entry));
  }
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return a.modificationTimeNanoseconds < b.modificationTimeNanoseconds;
  });

  std::int64_t total = 0;
  for (const DirectoryEntry& entry : entries) total += std::max<std::int64_t>(entry.size, 0);
  std::size_t count = entries.size();

  // Goes from oldest to newest and stops once both limits hold. With a budget of 100 and sizes 40,
  // 50 and 30, oldest first, the total of 120 falls to 80 after one deletion and the loop ends.
  // With 130 small files, two go.
  for (const DirectoryEntry& entry : entries) {
    if (count <= kMaximumEntries && total <= budget) break;
    const fs::path path = lane / entry.name;
    // The kept file still counts towards both limits, so older files give way for it even when its
    // modification time is not the newest.
    if (path == keeping) continue;
    if (!removeFile(path)) continue;  // still counts towards the limits
    total -= std::max<std::int64_t>(entry.size, 0);
    --count;
  }
}

}  // namespace velmora
