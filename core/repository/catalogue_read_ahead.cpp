#include "core/repository/catalogue_read_ahead.h"

#include <utility>

#include "core/async/start_trace.h"
#include "core/repository/cache_work.h"
#include "core/repository/stored_catalog_read.h"

namespace velmora {

CatalogueReadAhead CatalogueReadAhead::start(const MetadataCache& cache,
                                             const std::filesystem::path& record, Date now) {
  CatalogueReadAhead ahead;
  ahead.source_ = readRememberedSource(record);
  if (!ahead.source_) return ahead;
  for (const MediaKind kind : {MediaKind::movie, MediaKind::series, MediaKind::live}) {
    // The session's own limit is not known yet: the taker applies it (usable()). The ticket
    // keeps the repository from going while a read is in its directory.
    auto read = [ticket = std::make_shared<cache_work::Ticket>(cache.root()), cache,
                 source = *ahead.source_, kind, now](std::stop_token stop) -> std::optional<Read> {
      if (stop.stop_requested()) return std::nullopt;
      Read read;
      std::optional<CacheHit<Catalog>> hit = readStoredCatalog(
          cache, source.cacheScope, kind, source.scope, kDistantFuture, now, read.storedExpiry);
      start_trace::mark("catalogue read ahead ends", rawValue(kind));
      if (!hit) return std::nullopt;
      read.hit = std::move(*hit);
      return read;
    };
    ahead.reads_.emplace(kind, Task::startOnWorker(std::move(read)));
  }
  return ahead;
}

std::optional<CatalogueReadAhead::Task> CatalogueReadAhead::take(MediaKind kind,
                                                                 const RememberedSource& source) {
  keepOnlyFor(source);
  const auto found = reads_.find(kind);
  if (found == reads_.end()) return std::nullopt;
  Task task = std::move(found->second);
  reads_.erase(found);
  return task;
}

void CatalogueReadAhead::keepOnlyFor(const RememberedSource& source) {
  if (source_ != source) drop();
}

void CatalogueReadAhead::drop() {
  // A read still running ends on its worker; its outcome goes with the last handle.
  for (const auto& [kind, task] : reads_) task.cancel();
  reads_.clear();
  source_.reset();
}

std::optional<CacheHit<Catalog>> CatalogueReadAhead::usable(Read read, Date expiresAt, Date now) {
  const std::optional<bool> stale =
      MetadataCache::staleness(read.hit.savedAt, read.storedExpiry, expiresAt, now);
  if (!stale) return std::nullopt;
  read.hit.stale = *stale;
  return std::move(read.hit);
}

}  // namespace velmora
