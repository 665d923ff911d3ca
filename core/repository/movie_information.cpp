// A film's catalogue item completed with the panel's plot and rating ("get_vod_info"), kept
// on disk for six hours under the film's current id.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/async/cancellation_error.h"
#include "core/async/worker.h"
#include "core/json/json_readers.h"
#include "core/model/velmora_error.h"
#include "core/replies/panel_readers.h"
#include "core/repository/cache_on_worker.h"
#include "core/repository/provider_source.h"
#include "core/repository/repository_actor.h"

namespace velmora {

namespace {

constexpr std::size_t kPlotLargest = 8192;

// The film with what "info" adds. An IMDb rating from the catalogue gives way only to another
// IMDb rating; a description from the catalogue is never replaced.
CatalogItem completedFilm(CatalogItem film, const QByteArray& body) {
  const JSONObjectReply reply = jsonObject(body);
  const JSONField infoField = field(reply.object, "info");
  simdjson::dom::object info;
  if (!infoField || infoField->get_object().get(info) != simdjson::SUCCESS) return film;
  if (const std::optional<ContentRating> rating = parseRating(info)) {
    if (!(film.rating && film.rating->isIMDb) || rating->isIMDb) film.rating = rating;
  }
  if (film.description.empty()) {
    const JSONField plot = field(info, "plot");
    film.description = displayText(plot ? plot : field(info, "description"), kPlotLargest);
  }
  return film;
}

}  // namespace

QCoro::Task<CatalogItem> CatalogArea::movieInformation(CatalogItem movie, std::stop_token stop) {
  if (movie.kind != MediaKind::movie) throw VelmoraError(VelmoraError::invalidData);
  const CatalogItem film = co_await resolvedItem(std::move(movie), stop);
  const ProviderSession session = co_await providerSession(false, stop);
  const std::uint64_t authGeneration = currentAuthGeneration();
  const std::uint64_t sourceGeneration = currentSourceGeneration();
  const std::string scope = sourceScopeOf(session);
  const std::string key = "movie-info-v1-" + film.id;

  // Disk: only a fresh entry of this film of this source. (The cache refuses a save time in
  // the future, so a clock that stepped back makes no entry fresh for ever.)
  auto accepts = [scope, id = film.id](const CatalogItem& stored) {
    return stored.scope == scope && stored.id == id;
  };
  auto reading = readCacheOnWorker<CatalogItem>(
      cache(), scope, key, session.expiresAt, configuration_.wallClock->now(), std::move(accepts));
  const std::optional<CacheHit<CatalogItem>> hit = co_await std::move(reading);
  if (hit && !hit->stale) {
    ensureCurrent(authGeneration, sourceGeneration, scope, stop);
    CatalogItem copy = hit->value;
    co_return copy;
  }

  const QByteArray body = co_await panelRequest(session, "get_vod_info", film.id, stop);
  auto complete = [film, body] { return completedFilm(film, body); };
  CatalogItem completed = co_await runOnWorker(std::move(complete));
  ensureCurrent(authGeneration, sourceGeneration, scope, stop);
  auto storing = writeCacheOnWorker(cache(), completed, scope, key, session.expiresAt,
                                    configuration_.wallClock->now());
  co_await std::move(storing);
  co_return completed;
}

}  // namespace velmora
