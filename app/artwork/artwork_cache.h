#pragma once

#include <QFuture>
#include <QImage>
#include <QString>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/artwork/artwork_disk_cache.h"
#include "app/artwork/thumbnail_memory.h"
#include "core/artwork/artwork_variant.h"

namespace velmora {

class Clock;

struct ArtworkCacheSettings {
  // The disk cache's folder; empty: "<user caches>/<app id>/artwork".
  std::filesystem::path directory;
  // PEM certificates trusted in addition to the system store (the demo run's loopback CA).
  std::string extraCACertificatesPEM;
  // Freshness of disk entries is wall-clock time; the retry block counts uptime. Null: the
  // system clocks.
  std::shared_ptr<Clock> wallClock;
  std::shared_ptr<Clock> uptimeClock;
  qsizetype memoryCostLimit = ThumbnailMemory::kCostLimit;
  std::int64_t diskCapacity = ArtworkDiskCache::kCapacity;
  std::chrono::milliseconds idleTimeout{12'000};
  std::chrono::milliseconds wholeTimeout{25'000};
};

// Artwork strings to decoded thumbnails. Thumbnails stay in memory (bounded by their pixel
// bytes); downloaded files stay on disk for 7 days; concurrent loads of one key share one
// download and one decode; a failed key is not tried again for 20 s. Downloads, the disk and
// the join table live on a thread of the cache's own; decoding runs on worker threads; only the
// memory lookup happens on the caller's thread.
class ArtworkCache {
 public:
  static constexpr double kFreshSeconds = 604'800;  // 7 days
  static constexpr double kRetrySeconds = 20;

  explicit ArtworkCache(ArtworkCacheSettings settings = {});
  ~ArtworkCache();
  ArtworkCache(const ArtworkCache&) = delete;
  ArtworkCache& operator=(const ArtworkCache&) = delete;

  // The process's cache, installed by its owner (the application's main, a test); null when
  // none is installed, and the views then show their placeholders.
  static ArtworkCache* shared();
  static void setShared(ArtworkCache* cache);

  // Memory only, from any thread: the thumbnail of `artwork` at `variant`, or a null image.
  QImage cachedImage(const QString& artwork, ArtworkVariant variant) const;
  // The same by a key made with key().
  QImage cachedImage(const QString& key) const { return memory_->image(key); }
  static QString key(const QString& artwork, ArtworkVariant variant);

  // The thumbnail, from memory, a running load, the disk or the network; a null image when
  // none is available now (every failure, with no message). Never fails or cancels; callable
  // from any thread. Dropping the future does not stop the load: its result still fills the
  // memory.
  QFuture<QImage> loadImage(const QString& artwork, ArtworkVariant variant);

  const ThumbnailMemory& memory() const { return *memory_; }

 private:
  class Worker;
  class WorkerThread;

  // The worker, once its thread has built it (the first caller waits for that).
  Worker* worker() const;

  std::shared_ptr<ThumbnailMemory> memory_;
  std::unique_ptr<WorkerThread> thread_;
};

}  // namespace velmora
