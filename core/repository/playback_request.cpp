// The request the player opens: the item as the current source lists it, its stream address
// on the panel, the resume point and, for series, the episodes. The address carries the panel
// credentials, so nothing here logs it or puts it into an error.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/replies/stream_urls.h"
#include "core/repository/provider_source.h"
#include "core/repository/repository_actor.h"
#include "core/repository/repository_errors.h"
#include "core/repository/series_lookup.h"

namespace velmora {

using repository::stale;

namespace {

constexpr double kBackgroundPauseSeconds = 60;

// The episode after the first one whose key is `current`'s; nothing after the last one.
std::optional<CatalogItem> episodeAfter(const std::vector<CatalogItem>& episodes,
                                        const CatalogItem& current) {
  const std::string key = current.key();
  for (std::size_t i = 0; i < episodes.size(); ++i) {
    if (episodes[i].key() != key) continue;
    if (i + 1 < episodes.size()) return episodes[i + 1];
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

QCoro::Task<PlaybackRequest> LibraryArea::playback(CatalogItem item, std::stop_token stop) {
  assertOnExecutor();
  Fields& s = fields_;
  const std::uint64_t viewerRevision = s.viewerRevision;

  // Nothing in the background competes with the start of a playback, for a minute from now,
  // whatever becomes of this call.
  background_.pauseUntil(configuration_.wallClock->now() + kBackgroundPauseSeconds);

  ProviderSession provider;
  const auto& account = currentAccount();
  if (account && account->canPlay &&
      account->expiresAt.value_or(kDistantPast) > configuration_.wallClock->now()) {
    provider = co_await providerSession(true, stop);
  } else {
    const Account refreshed = co_await this->account(true, stop);
    if (!refreshed.canPlay || !currentProvider()) throw VelmoraError(VelmoraError::accessExpired);
    provider = *currentProvider();
  }
  const std::uint64_t authGeneration = currentAuthGeneration();
  const std::uint64_t sourceGeneration = currentSourceGeneration();
  const std::string scope = sourceScopeOf(provider);
  personalReferenceObject(item, scope);  // an item of another source fails before any load

  CatalogItem current;
  std::vector<CatalogItem> episodes;
  std::optional<CatalogItem> next;
  if (item.kind == MediaKind::live) {
    current = co_await resolvedItem(std::move(item), stop);
  } else {
    co_await loadRemotePositions(provider, viewerRevision, authGeneration, sourceGeneration, stop);
    if (item.kind == MediaKind::movie) {
      current = co_await resolvedItem(std::move(item), stop);
    } else {
      if (item.kind == MediaKind::episode) {
        CatalogItem lookup = seriesLookupItem(item.seriesID, scope);
        const SeriesDetail detail = co_await seriesDetail(std::move(lookup), stop);
        episodes = detail.episodes();
        const auto found = std::find_if(episodes.begin(), episodes.end(),
                                        [&](const CatalogItem& e) { return e.id == item.id; });
        if (found == episodes.end()) throw VelmoraError(VelmoraError::invalidData);
        current = *found;
      } else {
        const SeriesDetail detail = co_await seriesDetail(std::move(item), stop);
        episodes = detail.episodes();
        if (std::optional<CatalogItem> latest = viewerProgressStore().latestEpisode(episodes)) {
          current = std::move(*latest);
        } else {
          // Without local progress: the first episode not yet watched, else the first one.
          co_await loadLibrary(provider, false, stop);
          if (episodes.empty()) throw VelmoraError(VelmoraError::invalidData);
          const auto unwatched =
              std::find_if(episodes.begin(), episodes.end(),
                           [&](const CatalogItem& e) { return !s.watched.contains(e.key()); });
          current = unwatched != episodes.end() ? *unwatched : episodes.front();
        }
      }
      next = episodeAfter(episodes, current);
    }
  }

  if (s.viewerRevision != viewerRevision) stale();
  ensureCurrent(authGeneration, sourceGeneration, current.scope, stop);
  std::string url = velmora::streamURL(current, provider, configuration_.wallClock->now());
  const double resumeSeconds = viewerProgressStore().seconds(current);
  PlaybackRequest request(std::move(current), std::move(url), provider.expiresAt, resumeSeconds,
                          std::move(next), scope, std::move(episodes));
  co_return request;
}

}  // namespace velmora
