/*
 * Serves one picture request at a time: a cached picture reaches the callback inside the call
 * itself, and a missing one comes through a future watcher owned by the object, so dropping the
 * watcher abandons the older load.
 */
#include "app/artwork_view/artwork_request.h"

#include "app/artwork/artwork_cache.h"

namespace velmora {

ArtworkRequest::ArtworkRequest() = default;
ArtworkRequest::~ArtworkRequest() = default;

bool ArtworkRequest::follow(const QString& url, ArtworkVariant variant, QObject* context,
                            Arrived arrived, const Loading& loading) {
  const QString key = ArtworkCache::key(url, variant);
  if (following_ && key == key_) return false;
  following_ = true;
  key_ = key;
  load_.reset();
  ArtworkCache* cache = ArtworkCache::shared();
  const QImage hit = cache ? cache->cachedImage(key_) : QImage();
  arrived(hit);
  if (!cache || url.isEmpty() || !hit.isNull()) return true;
  load_ = std::make_unique<QFutureWatcher<QImage>>();
  QFutureWatcher<QImage>* watcher = load_.get();
  QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                   [this, watcher, key, arrived = std::move(arrived)] {
                     // A finish that belongs to an earlier load fails this test, because `load_`
                     // has since been reset or replaced.
                     if (load_.get() != watcher || key != key_) return;
                     const QFuture<QImage> future = watcher->future();
                     // None changes nothing: the placeholder stays.
                     if (future.resultCount() > 0 && !future.result().isNull()) {
                       arrived(future.result());
                     }
                   });
  const QFuture<QImage> load = cache->loadImage(url, variant);
  if (loading) loading(load);
  // The future is set after connecting, since a load that is already done could otherwise finish
  // before anyone listens.
  watcher->setFuture(load);
  return true;
}

}  // namespace velmora
