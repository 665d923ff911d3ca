#pragma once

#include <QByteArray>

#include <cstdint>
#include <filesystem>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

namespace velmora {

// Downloaded artwork files by address, in a private folder: the folder 0700, every entry a file
// of its own (0600, written atomically) holding the address, the moment it was stored and the
// bytes. Bounded by total size, least recently used first out; use is kept in the files'
// modification times, so the order survives a restart. Used from one thread only.
class ArtworkDiskCache {
 public:
  static constexpr std::int64_t kCapacity = 167'772'160;  // 160 MiB
  // Larger entries are never stored: no accepted download is larger.
  static constexpr std::int64_t kMaxEntryBytes = 8'388'608;

  struct Entry {
    QByteArray bytes;
    double saved = 0;  // seconds on the wall clock
  };

  explicit ArtworkDiskCache(std::filesystem::path directory, std::int64_t capacity = kCapacity);

  // The entry stored for `address`, marked as just used; nothing when there is none or it
  // cannot be read whole.
  std::optional<Entry> entry(const std::string& address);
  // Stores (or replaces) the entry for `address`, then evicts down to the capacity. A failed
  // write leaves the cache as it was.
  void store(const std::string& address, const QByteArray& bytes, double saved);

  std::int64_t totalBytes() const { return total_; }
  const std::filesystem::path& directory() const { return directory_; }

 private:
  struct Item {
    std::string name;
    std::int64_t size = 0;
  };

  bool open();
  std::filesystem::path pathOf(const std::string& name) const { return directory_ / name; }
  void forget(const std::string& name);
  void evict();

  std::filesystem::path directory_;
  std::int64_t capacity_;
  bool opened_ = false;
  bool usable_ = false;
  // Least recently used at the front.
  std::list<Item> order_;
  std::unordered_map<std::string, std::list<Item>::iterator> items_;
  std::int64_t total_ = 0;
};

}  // namespace velmora
