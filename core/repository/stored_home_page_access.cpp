// The home page kept beside the stored catalogues: read ahead with them at a start, written
// whenever a build over all three gives another one.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "core/repository/cache_on_worker.h"
#include "core/repository/catalog_area.h"
#include "core/repository/catalog_cache_scope.h"
#include "core/repository/provider_source.h"
#include "core/repository/repository_actor.h"
#include "core/repository/stored_catalog_read.h"

namespace velmora {

namespace {

// Only films, series and channels are on a home page, each as the source made it.
bool isAcceptableHomePage(const StoredHomePage& page, std::string_view scope) {
  const auto acceptable = [scope](const CatalogItem& item) {
    return item.kind != MediaKind::episode && isAcceptableStoredItem(item, item.kind, scope);
  };
  if (!std::all_of(page.hero.begin(), page.hero.end(), acceptable)) return false;
  return std::all_of(page.shelves.begin(), page.shelves.end(), [&](const Shelf& shelf) {
    return std::all_of(shelf.items.begin(), shelf.items.end(), acceptable);
  });
}

}  // namespace

std::optional<CacheHit<StoredHomePage>> readStoredHomePage(const MetadataCache& cache,
                                                           const std::string& cacheScope,
                                                           const std::string& scope, Date expiresAt,
                                                           Date now, Date& storedExpiry) {
  return cache.readDecoded<StoredHomePage>(
      cacheScope, kHomePageCacheKey, expiresAt, now,
      [&scope](simdjson::dom::element value) -> std::optional<StoredHomePage> {
        StoredHomePage page = decodeJSON<StoredHomePage>(value);
        if (!isAcceptableHomePage(page, scope)) return std::nullopt;
        return page;
      },
      storedExpiry);
}

QCoro::Task<std::optional<StoredHomePage>> CatalogArea::storedHomePage(std::stop_token stop) {
  assertOnExecutor();
  const ProviderSession session = co_await providerSession(false, stop);
  const Date now = configuration_.wallClock->now();
  std::optional<CacheHit<StoredHomePage>> hit;
  if (std::optional<CatalogueReadAhead::HomePageTask> ahead =
          readAhead_.takeHomePage(RememberedSource::of(session))) {
    std::optional<CatalogueReadAhead::HomePageRead> read = co_await ahead->wait(stop);
    if (read) hit = CatalogueReadAhead::usable(std::move(*read), session.expiresAt, now);
  } else {
    auto read = [cache = cache(), entryScope = catalogCacheScope(session),
                 scope = sourceScopeOf(session), expiresAt = session.expiresAt, now] {
      Date storedExpiry = 0;
      return readStoredHomePage(cache, entryScope, scope, expiresAt, now, storedExpiry);
    };
    hit = co_await runOnWorker(std::move(read));
  }
  if (!hit) co_return std::nullopt;
  co_return std::move(hit->value);
}

QCoro::Task<void> CatalogArea::keepHomePage(StoredHomePage page, std::string sessionScope) {
  assertOnExecutor();
  // Built for the session the screens knew: another source or content policy since (or none)
  // must not find it at its next start.
  const std::optional<ProviderSession>& session = currentProvider();
  if (!session || sessionSourceScope(*session) != sessionScope ||
      !isAcceptableHomePage(page, sourceScopeOf(*session))) {
    co_return;
  }
  co_await writeCacheOnWorker(cache(), std::move(page), catalogCacheScope(*session),
                              std::string(kHomePageCacheKey), session->expiresAt,
                              configuration_.wallClock->now());
}

}  // namespace velmora
