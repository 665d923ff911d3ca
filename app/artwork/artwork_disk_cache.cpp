/*
 * Keeps artwork bytes on disk, one file per address, with an in-memory index that mirrors the
 * folder. The first lookup or store scans the folder and builds the index; both then work through
 * the same recency list, name map and byte total, which must change together. A lookup checks the
 * file against its own header and moves it to the recent end, while a store writes the file first,
 * indexes it and evicts from the old end.
 */
#include "app/artwork/artwork_disk_cache.h"

#include <QCryptographicHash>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/platform/files.h"

namespace velmora {

namespace {

// "VLMART01", the stored moment (a little-endian double), the address length and the body
// length (4 bytes each, little-endian), the address, then the file's bytes. Entries are
// written without flushing to disk (a cache need not survive a power loss), so a short file is
// possible and is recognised by its lengths.
constexpr std::string_view kMagic = "VLMART01";
// 8 + 8 + 4 + 4 = 24 bytes, so a 40-byte address with a 1000-byte body makes a file of 1064 bytes.
constexpr std::size_t kHeaderBytes = kMagic.size() + 8 + 4 + 4;
constexpr std::string_view kSuffix = ".art";

std::string nameOf(const std::string& address) {
  return QCryptographicHash::hash(QByteArray::fromStdString(address), QCryptographicHash::Sha256)
             .toHex()
             .toStdString() +
         std::string(kSuffix);
}

// Only 64 lowercase hex digits plus the suffix, 68 characters, match what nameOf() produces; other
// files are neither counted nor evicted.
bool isEntryName(std::string_view name) {
  if (name.size() != 64 + kSuffix.size() || !name.ends_with(kSuffix)) return false;
  return std::all_of(name.begin(), name.end() - kSuffix.size(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

template <typename T>
void appendLittleEndian(std::string& out, T value) {
  unsigned char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(raw, raw + sizeof(T));
  out.append(reinterpret_cast<const char*>(raw), sizeof(T));
}

template <typename T>
T readLittleEndian(const char* in) {
  unsigned char raw[sizeof(T)];
  std::memcpy(raw, in, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(raw, raw + sizeof(T));
  T value;
  std::memcpy(&value, raw, sizeof(T));
  return value;
}

// Marks a file as just used; a failure only makes it look older.
void touch(const std::filesystem::path& path) {
  ::utimensat(AT_FDCWD, path.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
}

}  // namespace

ArtworkDiskCache::ArtworkDiskCache(std::filesystem::path directory, std::int64_t capacity)
    : directory_(std::move(directory)), capacity_(capacity) {}

// Runs the scan once. The flag is set before anything can fail, so a failed attempt is remembered
// and later calls return false without touching the disk again.
bool ArtworkDiskCache::open() {
  if (opened_) return usable_;
  opened_ = true;
  if (!ensurePrivateDirectory(directory_)) return false;
  const auto listing = listDirectory(directory_);
  if (!listing) return false;
  std::vector<DirectoryEntry> entries;
  for (const DirectoryEntry& entry : *listing) {
    if (entry.isRegularFile && isEntryName(entry.name)) {
      entries.push_back(entry);
    } else if (entry.isRegularFile && entry.name.starts_with('.') &&
               entry.name.find(".art.tmp-") != std::string::npos) {
      removeFile(directory_ / entry.name);  // left by a write that never finished
    }
  }
  // Oldest first, so that appending in this order leaves the least recently used entry at the
  // front.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return a.modificationTimeNanoseconds < b.modificationTimeNanoseconds;
  });
  for (const DirectoryEntry& entry : entries) {
    order_.push_back({entry.name, entry.size});
    items_[entry.name] = std::prev(order_.end());
    total_ += entry.size;
  }
  usable_ = true;
  // The folder may hold more than this capacity allows, for instance when it was filled under a
  // larger one.
  evict();
  return true;
}

std::optional<ArtworkDiskCache::Entry> ArtworkDiskCache::entry(const std::string& address) {
  if (!open()) return std::nullopt;
  const std::string name = nameOf(address);
  const auto found = items_.find(name);
  if (found == items_.end()) return std::nullopt;
  // The bound is the largest file store() can write for this address.
  const auto content =
      readFileNoFollow(pathOf(name), kHeaderBytes + address.size() + kMaxEntryBytes);
  if (!content || content->size() < kHeaderBytes ||
      std::string_view(*content).substr(0, kMagic.size()) != kMagic) {
    forget(name);
    return std::nullopt;
  }
  const char* header = content->data() + kMagic.size();
  const double saved = readLittleEndian<double>(header);
  const auto length = readLittleEndian<std::uint32_t>(header + 8);
  const auto body = readLittleEndian<std::uint32_t>(header + 12);
  // Once the lengths add up, the address and body slices below are known to lie inside the
  // content.
  if (content->size() != kHeaderBytes + std::size_t(length) + body) {
    forget(name);
    return std::nullopt;
  }
  if (length != address.size() ||
      std::string_view(*content).substr(kHeaderBytes, length) != address) {
    return std::nullopt;  // another address with the same digest: leave it be
  }
  // Splicing relinks the node without invalidating the iterator held in the map; touch() records
  // the same use on disk for the next scan.
  order_.splice(order_.end(), order_, found->second);
  touch(pathOf(name));
  Entry entry;
  entry.saved = saved;
  entry.bytes = QByteArray(content->data() + kHeaderBytes + length,
                           qsizetype(content->size() - kHeaderBytes - length));
  return entry;
}

void ArtworkDiskCache::store(const std::string& address, const QByteArray& bytes, double saved) {
  if (!open() || bytes.size() > kMaxEntryBytes) return;
  std::string content;
  content.reserve(kHeaderBytes + address.size() + std::size_t(bytes.size()));
  content += kMagic;
  appendLittleEndian(content, saved);
  appendLittleEndian(content, std::uint32_t(address.size()));
  appendLittleEndian(content, std::uint32_t(bytes.size()));
  content += address;
  content.append(bytes.constData(), std::size_t(bytes.size()));
  const std::string name = nameOf(address);
  if (!writeFileAtomically(pathOf(name), content, WriteDurability::unsynced)) return;
  // The new file already stands under this name, so only the old bookkeeping goes; forget() would
  // delete what was just written.
  if (const auto found = items_.find(name); found != items_.end()) {
    total_ -= found->second->size;
    order_.erase(found->second);
    items_.erase(found);
  }
  order_.push_back({name, std::int64_t(content.size())});
  items_[name] = std::prev(order_.end());
  total_ += std::int64_t(content.size());
  // The new entry is last in line, but it goes too if it alone exceeds the capacity.
  evict();
}

void ArtworkDiskCache::forget(const std::string& name) {
  const auto found = items_.find(name);
  if (found == items_.end()) return;
  removeFile(pathOf(name));
  total_ -= found->second->size;
  // When called from evict(), name refers to the string inside this node and dies with it, so the
  // map entry is erased by iterator afterwards.
  order_.erase(found->second);
  items_.erase(found);
}

void ArtworkDiskCache::evict() {
  while (total_ > capacity_ && !order_.empty()) forget(order_.front().name);
}

}  // namespace velmora
