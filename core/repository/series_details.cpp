// The seasons and episodes of one series: six hours from memory (at most 24 series), then the
// disk envelope of this source, then "get_series_info" from the panel.
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/async/cancellation_error.h"
#include "core/async/worker.h"
#include "core/json/json_readers.h"
#include "core/model/velmora_error.h"
#include "core/replies/series_readers.h"
#include "core/replies/stream_urls.h"
#include "core/repository/cache_on_worker.h"
#include "core/repository/provider_source.h"
#include "core/repository/repository_actor.h"

namespace velmora {

namespace {

constexpr double kDetailFreshAge = 21'600;  // seconds
constexpr std::size_t kDetailsHeld = 24;

// Whether a detail read from disk belongs to this series of this source.
bool isAcceptableStoredDetail(const SeriesDetail& detail, const std::string& seriesID,
                              const std::string& scope) {
  if (detail.series.id != seriesID || detail.series.scope != scope) return false;
  for (const Season& season : detail.seasons) {
    for (const CatalogItem& episode : season.episodes) {
      if (episode.scope != scope || episode.seriesID != seriesID ||
          episode.kind != MediaKind::episode) {
        return false;
      }
    }
  }
  return true;
}

// Keeps at most 24 details, dropping the earliest saved first, whichever that is: a detail
// taken over from disk that is older than every held one goes again at once (it was still
// served), rather than pushing out a fresher one.
void trimDetails(std::unordered_map<std::string, CacheHit<SeriesDetail>>& details) {
  while (details.size() > kDetailsHeld) {
    auto earliest = details.begin();
    for (auto it = details.begin(); it != details.end(); ++it) {
      if (it->second.savedAt < earliest->second.savedAt) earliest = it;
    }
    details.erase(earliest);
  }
}

}  // namespace

QCoro::Task<SeriesDetail> CatalogArea::seriesDetail(CatalogItem item, std::stop_token stop) {
  Fields& s = fields_;
  if (item.kind != MediaKind::series) throw VelmoraError(VelmoraError::invalidData);
  const ProviderSession session = co_await providerSession(false, stop);
  const std::uint64_t authGeneration = currentAuthGeneration();
  const std::uint64_t sourceGeneration = currentSourceGeneration();
  const std::string scope = sourceScopeOf(session);
  personalReferenceObject(item, scope);

  // The series as the current catalogue lists it, even when its details are held.
  std::optional<CatalogItem> series;
  {
    const Catalog listed = co_await catalog(MediaKind::series, false, stop);
    for (const CatalogItem& candidate : listed.items()) {
      if (candidate.id == item.id) {
        series = candidate;
        break;
      }
    }
  }
  if (!series) throw VelmoraError(VelmoraError::invalidData);
  const std::string id = series->id;
  const std::string key = "series-" + id;

  // Memory: six hours; a negative age (the clock stepped back) is never fresh.
  if (const auto held = s.details.find(id); held != s.details.end()) {
    const double age = configuration_.wallClock->now() - held->second.savedAt;
    if (age >= 0 && age < kDetailFreshAge) {
      SeriesDetail copy = held->second.value;
      co_return copy;
    }
  }

  // Disk.
  auto accepts = [id, scope](const SeriesDetail& stored) {
    return isAcceptableStoredDetail(stored, id, scope);
  };
  auto reading = readCacheOnWorker<SeriesDetail>(
      cache(), scope, key, session.expiresAt, configuration_.wallClock->now(), std::move(accepts));
  std::optional<CacheHit<SeriesDetail>> hit = co_await std::move(reading);
  ensureCurrent(authGeneration, sourceGeneration, scope, stop);
  if (hit) {
    s.details[id] = *hit;
    trimDetails(s.details);
    if (!hit->stale) {
      SeriesDetail copy = hit->value;
      co_return copy;
    }
  }

  // Panel.
  const QByteArray body = co_await panelRequest(session, "get_series_info", id, stop);
  auto parse = [body, series = *series] {
    const JSONObjectReply reply = jsonObject(body);
    return parseSeriesInfo(reply.object, series);
  };
  SeriesDetail detail = co_await runOnWorker(std::move(parse));
  ensureCurrent(authGeneration, sourceGeneration, scope, stop);
  const Date savedAt = configuration_.wallClock->now();
  s.details[id] = CacheHit<SeriesDetail>{detail, savedAt, false};
  trimDetails(s.details);
  auto storing = writeCacheOnWorker(cache(), detail, scope, key, session.expiresAt, savedAt);
  co_await std::move(storing);
  co_return detail;
}

}  // namespace velmora
