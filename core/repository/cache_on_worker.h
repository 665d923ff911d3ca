#pragma once

// The repository's metadata-cache traffic, off the executor: decoding, encoding and the file
// work run on a worker, which the caller awaits. The caller re-checks its state afterwards.
#include <optional>
#include <string>
#include <utility>

#include <QCoro/QCoroTask>

#include "core/async/worker.h"
#include "core/repository/cache_work.h"
#include "core/model/date.h"
#include "core/storage/metadata_cache.h"

namespace velmora {

// The entry `key` of `scope`, as MetadataCache::read gives it; a hit whose value `accepts`
// refuses (checked on the worker too) is a miss. Name `accepts` before the co_await when it
// owns anything (GCC 12, see runOnWorker).
template <class Value, class Accepts>
QCoro::Task<std::optional<CacheHit<Value>>> readCacheOnWorker(MetadataCache cache,
                                                              std::string scope, std::string key,
                                                              Date expiresAt, Date now,
                                                              Accepts accepts) {
  auto read = [cache = std::move(cache), scope = std::move(scope), key = std::move(key), expiresAt,
               now, accepts = std::move(accepts)]() -> std::optional<CacheHit<Value>> {
    std::optional<CacheHit<Value>> hit = cache.template read<Value>(scope, key, expiresAt, now);
    if (hit && !accepts(hit->value)) hit.reset();
    return hit;
  };
  co_return co_await runOnWorker(std::move(read));
}

// MetadataCache::write of `value`, which is moved to the worker. The write holds a ticket of
// the cache's directory until it has ended, which the repository waits for when it goes.
template <class Value>
QCoro::Task<void> writeCacheOnWorker(MetadataCache cache, Value value, std::string scope,
                                     std::string key, Date expiresAt, Date savedAt) {
  auto write = [ticket = cache_work::Ticket(cache.root()), cache = std::move(cache),
                value = std::move(value), scope = std::move(scope), key = std::move(key),
                expiresAt, savedAt] { cache.write(value, scope, key, expiresAt, savedAt); };
  co_await runOnWorker(std::move(write));
}

}  // namespace velmora
