#pragma once

#include <QCache>
#include <QImage>
#include <QString>

#include <mutex>

namespace velmora {

// Decoded thumbnails by cache key, bounded by their pixel bytes (bytes per line times height);
// least recently used first out. Safe from any thread: the view looks up on the main thread
// while the cache fills it from its own.
class ThumbnailMemory {
 public:
  static constexpr qsizetype kCostLimit = 75'497'472;  // 72 MiB

  explicit ThumbnailMemory(qsizetype costLimit = kCostLimit) : images_(costLimit) {}

  // The image under `key`, or a null image.
  QImage image(const QString& key) const {
    std::lock_guard lock(mutex_);
    const QImage* found = images_.object(key);
    return found ? *found : QImage();
  }

  void insert(const QString& key, const QImage& image) {
    if (image.isNull()) return;
    std::lock_guard lock(mutex_);
    images_.insert(key, new QImage(image), cost(image));
  }

  qsizetype totalCost() const {
    std::lock_guard lock(mutex_);
    return images_.totalCost();
  }

  static qsizetype cost(const QImage& image) {
    return image.bytesPerLine() * image.height();
  }

 private:
  mutable std::mutex mutex_;
  // object() moves an entry to the front, so even a lookup changes the cache.
  mutable QCache<QString, QImage> images_;
};

}  // namespace velmora
