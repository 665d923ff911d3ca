// The catalogue of one kind: the memory tier, the disk tier of cache envelopes, and one shared
// panel load per kind and source; entries that are getting old are served while a background
// refresh replaces them.
#include <simdjson.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/async/cancellation_error.h"
#include "core/async/start_trace.h"
#include "core/async/worker.h"
#include "core/json/json_coding.h"
#include "core/json/json_readers.h"
#include "core/model/velmora_error.h"
#include "core/replies/panel_readers.h"
#include "core/repository/catalog_cache_scope.h"
#include "core/repository/provider_source.h"
#include "core/repository/repository_actor.h"
#include "core/repository/stored_catalog_read.h"

namespace velmora {

namespace {

constexpr double kMemoryLargestAge = 604'800;  // seconds: from here on the disk tier decides
constexpr double kMemoryStaleAge = 21'600;     // seconds: served, and refreshed behind it
constexpr std::size_t kStoredCatalogLargest = 50'000;

// The artwork rule of the panel readers applied to a stored text: only a text the reader
// would have produced itself passes. The text is wrapped as a JSON string so that the very
// same rule runs on it; one parser per thread.
bool isStoredArtworkURL(std::string_view text) {
  if (text.empty() || detail::isPlainArtworkURL(text)) return true;  // the reader's shortcut
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.push_back('"');
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Outside printable ASCII, or a backslash: never part of an accepted address.
    if (byte <= 0x20 || byte >= 0x7F || c == '\\') return false;
    if (c == '"') quoted.push_back('\\');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  thread_local simdjson::dom::parser parser;
  simdjson::dom::element element;
  if (parser.parse(quoted).get(element) != simdjson::SUCCESS) return false;
  return detail::panelArtworkURL(JSONField(element)) == text;
}

// The stored catalogue of `kind`, when it and every item in it are acceptable. The items are
// checked on the decoding threads as they are decoded: tens of thousands of checks.
std::optional<Catalog> decodeStoredCatalog(simdjson::dom::element value, MediaKind kind,
                                           std::string_view scope) {
  std::optional<Catalog> catalog =
      decodeCheckedCatalog(value, [kind, scope](const CatalogItem& item) {
        return isAcceptableStoredItem(item, kind, scope);
      });
  if (!catalog || catalog->kind() != kind || catalog->items().size() > kStoredCatalogLargest) {
    return std::nullopt;
  }
  return catalog;
}

}  // namespace

bool isAcceptableStoredItem(const CatalogItem& item, MediaKind kind, std::string_view scope) {
  return item.kind == kind && item.scope == scope && isPanelIdentifierText(item.id) &&
         isStoredArtworkURL(item.artworkURL);
}

std::optional<CacheHit<Catalog>> readStoredCatalog(const MetadataCache& cache,
                                                   const std::string& cacheScope, MediaKind kind,
                                                   const std::string& scope, Date expiresAt,
                                                   Date now, Date& storedExpiry) {
  return cache.readDecoded<Catalog>(
      cacheScope, catalogCacheKey(kind), expiresAt, now,
      [kind, &scope](simdjson::dom::element value) {
        return decodeStoredCatalog(value, kind, scope);
      },
      storedExpiry);
}

// A load is only ever stopped by a source reset (its requests then end as lost connections
// or cancellations), which is news for its callers: they hear of the change (staleSource or
// accessExpired), not of a failure or a cancellation they did not cause.
void CatalogArea::explainFailedLoad(const std::exception_ptr& failure, bool loadStopped,
                                    std::uint64_t authGeneration, std::uint64_t sourceGeneration,
                                    std::string_view scope, const std::stop_token& stop) {
  if (loadStopped || isCancellation(failure)) {
    ensureCurrent(authGeneration, sourceGeneration, scope, stop);
  }
  std::rethrow_exception(failure);
}

QCoro::Task<Catalog> CatalogArea::catalog(MediaKind kind, bool force, std::stop_token stop) {
  assertOnExecutor();
  Fields& s = fields_;
  if (kind == MediaKind::episode) throw VelmoraError(VelmoraError::invalidData);
  const ProviderSession session = co_await providerSession(false, stop);
  const std::uint64_t authGeneration = currentAuthGeneration();
  const std::uint64_t sourceGeneration = currentSourceGeneration();
  const std::string scope = sourceScopeOf(session);

  if (!force) {
    // Memory tier.
    if (const auto held = s.catalogs.find(kind);
        held != s.catalogs.end() && held->second.value.kind() == kind) {
      const double age = configuration_.wallClock->now() - held->second.savedAt;
      if (age < kMemoryLargestAge) {
        // A negative age (the clock stepped back) counts as old, so it is refreshed too.
        if (age >= kMemoryStaleAge || age < 0) {
          refreshCatalogInBackground(kind, authGeneration, sourceGeneration, scope);
        }
        Catalog value = held->second.value;
        co_return co_await projectLiveCatalog(std::move(value), session, stop);
      }
    }

    // Disk tier: the decode and the re-check of every item run on a worker; a read this
    // source's start began ahead is taken instead of reading again.
    std::optional<CacheHit<Catalog>> hit;
    if (std::optional<CatalogueReadAhead::Task> ahead =
            readAhead_.take(kind, RememberedSource::of(session))) {
      std::optional<CatalogueReadAhead::Read> read = co_await ahead->wait(stop);
      start_trace::mark("catalogue read ahead taken", rawValue(kind));
      if (read) {
        hit = CatalogueReadAhead::usable(std::move(*read), session.expiresAt,
                                         configuration_.wallClock->now());
      }
    }
    if (!hit) {
      auto read = [cache = cache(), entryScope = catalogCacheScope(session),
                   expiresAt = session.expiresAt, now = configuration_.wallClock->now(), kind,
                   scope] {
        Date storedExpiry = 0;
        return readStoredCatalog(cache, entryScope, kind, scope, expiresAt, now, storedExpiry);
      };
      hit = co_await runOnWorker(std::move(read));
    }
    ensureCurrent(authGeneration, sourceGeneration, scope, stop);
    if (hit) {
      const auto held = s.catalogs.find(kind);
      if (held != s.catalogs.end() && held->second.savedAt >= hit->savedAt) {
        // A load finished while the envelope was read: what it stored is at least as new.
        Catalog value = held->second.value;
        co_return co_await projectLiveCatalog(std::move(value), session, stop);
      }
      s.catalogs[kind] = *hit;
      if (kind == MediaKind::live) ++s.liveRawRevision;
      if (hit->stale) refreshCatalogInBackground(kind, authGeneration, sourceGeneration, scope);
      Catalog value = hit->value;
      co_return co_await projectLiveCatalog(std::move(value), session, stop);
    }
  }

  // Panel: join the load of this kind and source, or start it.
  std::exception_ptr failure;
  try {
    const auto running = s.flights.find(kind);
    if (running != s.flights.end() && running->second.scope == scope) {
      const SharedTask<Catalog> task = running->second.task;
      std::optional<Catalog> fetched;
      try {
        fetched = co_await task.wait(stop);
      } catch (...) {
        explainFailedLoad(std::current_exception(), task.isCancellationRequested(), authGeneration,
                          sourceGeneration, scope, stop);
      }
      ensureCurrent(authGeneration, sourceGeneration, scope, stop);
      ProviderSession current = *currentProvider();
      Catalog loaded = co_await projectLiveCatalog(std::move(*fetched), std::move(current), stop);
      co_await awaitEnvelopeWrite(kind, stop);  // written beside the line-up
      co_return loaded;
    }

    CatalogFlight flight;
    flight.scope = scope;
    const UUID id = flight.id;
    flight.task = SharedTask<Catalog>::start(
        [this, kind, session, authGeneration, sourceGeneration](std::stop_token taskStop) {
          return fetchCatalog(kind, session, authGeneration, sourceGeneration, std::move(taskStop));
        });
    const SharedTask<Catalog> task = flight.task;
    // A record of another scope is replaced; its task runs on to its own end.
    s.flights[kind] = std::move(flight);
    const auto forget = [&] {
      if (const auto mine = s.flights.find(kind);
          mine != s.flights.end() && mine->second.id == id) {
        s.flights.erase(mine);
      }
    };
    std::optional<Catalog> fetched;
    std::exception_ptr flightFailure;
    try {
      fetched = co_await task.wait(stop);
      ensureCurrent(authGeneration, sourceGeneration, scope, stop);
    } catch (...) {
      flightFailure = std::current_exception();
    }
    forget();
    if (flightFailure) {
      explainFailedLoad(flightFailure, task.isCancellationRequested(), authGeneration,
                        sourceGeneration, scope, stop);
    }
    ProviderSession current = *currentProvider();
    Catalog loaded = co_await projectLiveCatalog(std::move(*fetched), std::move(current), stop);
    co_await awaitEnvelopeWrite(kind, stop);  // written beside the line-up
    co_return loaded;
  } catch (...) {
    failure = std::current_exception();
  }
  // The provider session went while the account stayed: the panel access lapsed. A cancelled
  // caller hears of its cancellation only.
  if (!isCancellation(failure) && currentAuthGeneration() == authGeneration && signedIn() &&
      !currentProvider()) {
    throw VelmoraError(VelmoraError::accessExpired);
  }
  std::rethrow_exception(failure);
}

void CatalogArea::adoptReadAhead(CatalogueReadAhead ahead) {
  assertOnExecutor();
  readAhead_ = std::move(ahead);
  remembered_ = readAhead_.source();
  rememberedKnown_ = true;
}

void CatalogArea::confirmSource(const ProviderSession& provider) {
  const RememberedSource source = RememberedSource::of(provider);
  readAhead_.keepOnlyFor(source);
  const std::filesystem::path record = rememberedSourcePath(cache().root());
  if (!rememberedKnown_) {
    remembered_ = readRememberedSource(record);
    rememberedKnown_ = true;
  }
  if (remembered_ == source) return;
  writeRememberedSource(record, source);  // a few bytes, once per source
  remembered_ = source;
}

void CatalogArea::dropReadAhead() {
  readAhead_.drop();
}

void CatalogArea::forgetSource() {
  readAhead_.drop();
  forgetRememberedSource(rememberedSourcePath(cache().root()));
  remembered_.reset();
  rememberedKnown_ = true;
}

void CatalogArea::resetSource() {
  Fields& s = fields_;
  for (const auto& [kind, flight] : s.flights) flight.task.cancel();
  s.flights.clear();
  if (s.projectionFlight) s.projectionFlight->task.cancel();
  s.projectionFlight.reset();
  s.catalogs.clear();
  s.details.clear();
  s.liveProjection.reset();
  ++s.liveRawRevision;
  s.projectedRawRevision.reset();
  s.projectedScope.clear();
  s.projectedPolicyRevision.reset();
  s.projectedExcluded.clear();
}

void CatalogArea::refreshCatalogInBackground(MediaKind kind, std::uint64_t authGeneration,
                                             std::uint64_t sourceGeneration, std::string scope) {
  actor_.backgroundRefreshes().refreshInBackground(
      "catalog-" + std::string(rawValue(kind)), authGeneration, sourceGeneration, std::move(scope),
      [this, kind](std::stop_token stop) -> QCoro::Task<void> {
        co_await catalog(kind, true, std::move(stop));
      });
}

}  // namespace velmora
