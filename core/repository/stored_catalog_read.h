#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/model/catalog.h"
#include "core/model/date.h"
#include "core/model/media_kind.h"
#include "core/repository/stored_home_page.h"
#include "core/storage/metadata_cache.h"

namespace velmora {

// The stored catalogue of `kind` filed under `cacheScope`, decoded with every item re-checked
// as one the source `scope` could have produced; the envelope's own expiry in `storedExpiry`.
// Runs its file work and decode on the calling thread (a worker).
std::optional<CacheHit<Catalog>> readStoredCatalog(const MetadataCache& cache,
                                                   const std::string& cacheScope, MediaKind kind,
                                                   const std::string& scope, Date expiresAt,
                                                   Date now, Date& storedExpiry);

// Whether an item read from disk is one the source `scope` could have produced as a `kind`
// item: the cache files are outside data like any other.
bool isAcceptableStoredItem(const CatalogItem& item, MediaKind kind, std::string_view scope);

// The stored home page filed under `cacheScope`, when every item on it is a film, series or
// channel the source `scope` could have produced; its envelope's expiry in `storedExpiry`.
// Runs its file work and decode on the calling thread (a worker).
std::optional<CacheHit<StoredHomePage>> readStoredHomePage(const MetadataCache& cache,
                                                           const std::string& cacheScope,
                                                           const std::string& scope,
                                                           Date expiresAt, Date now,
                                                           Date& storedExpiry);

}  // namespace velmora
