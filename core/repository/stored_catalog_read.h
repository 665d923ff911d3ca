#pragma once

#include <optional>
#include <string>

#include "core/model/catalog.h"
#include "core/model/date.h"
#include "core/model/media_kind.h"
#include "core/storage/metadata_cache.h"

namespace velmora {

// The stored catalogue of `kind` filed under `cacheScope`, decoded with every item re-checked
// as one the source `scope` could have produced; the envelope's own expiry in `storedExpiry`.
// Runs its file work and decode on the calling thread (a worker).
std::optional<CacheHit<Catalog>> readStoredCatalog(const MetadataCache& cache,
                                                   const std::string& cacheScope, MediaKind kind,
                                                   const std::string& scope, Date expiresAt,
                                                   Date now, Date& storedExpiry);

}  // namespace velmora
