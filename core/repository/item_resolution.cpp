// An item the user holds (from a screen, the saved library or an older catalogue) replaced by
// the item as the current catalogue of the current source has it: the canonical channel of a
// live stream, the listing that took over a film's id, the episode as its series lists it.
#include <optional>
#include <string>
#include <utility>

#include "core/model/velmora_error.h"
#include "core/replies/stream_urls.h"
#include "core/repository/provider_source.h"
#include "core/repository/repository_actor.h"
#include "core/repository/series_lookup.h"

namespace velmora {

namespace {

[[noreturn]] void notFound() {
  throw VelmoraError(VelmoraError::invalidData);
}

}  // namespace

QCoro::Task<CatalogItem> CatalogArea::resolvedItem(CatalogItem item, std::stop_token stop) {
  const ProviderSession session = co_await providerSession(false, stop);
  const std::string scope = sourceScopeOf(session);
  // Only the check: an item of another source or with malformed identifiers goes no further.
  personalReferenceObject(item, scope);

  if (item.kind == MediaKind::episode) {
    // The lookup names the series only; its details decide what the episode is now.
    CatalogItem series = seriesLookupItem(item.seriesID, scope);
    const SeriesDetail detail = co_await seriesDetail(std::move(series), stop);
    for (const Season& season : detail.seasons) {
      for (const CatalogItem& episode : season.episodes) {
        if (episode.id == item.id) {
          CatalogItem found = episode;
          co_return found;
        }
      }
    }
    notFound();
  }

  const Catalog current = co_await catalog(item.kind, false, stop);
  if (item.kind == MediaKind::live) {
    // The stored projection is the one that call made or reused.
    const Fields& s = fields_;
    if (!s.liveProjection) notFound();
    std::optional<CatalogItem> canonical = s.liveProjection->canonicalItem(item.id);
    if (!canonical) notFound();
    co_return std::move(*canonical);
  }
  for (const CatalogItem& candidate : current.items()) {
    if (candidate.id == item.id ||
        (candidate.movieAliases && candidate.movieAliases->contains(item.id))) {
      CatalogItem found = candidate;
      co_return found;
    }
  }
  notFound();
}

}  // namespace velmora
