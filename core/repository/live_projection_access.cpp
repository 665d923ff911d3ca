// The projected line-up of the live catalogue: computed by the memo pass on a worker, shared by
// concurrent callers, reused while the raw revision, scope, live policy and exclusions it was
// made from still hold, and never stored for inputs that moved meanwhile.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>

#include "core/async/cancellation_error.h"
#include "core/async/worker.h"
#include "core/lineup/live_lineup.h"
#include "core/repository/cache_work.h"
#include "core/repository/provider_source.h"
#include "core/repository/repository_actor.h"
#include "core/repository/repository_errors.h"

namespace velmora {

namespace {

// The memo pass on a worker. It holds copies of its inputs and touches no repository state.
QCoro::Task<LiveProjection> projectOnWorker(Catalog raw, std::unordered_set<std::string> excluded,
                                            MetadataCache cache, std::string scope, Date expiresAt,
                                            Date now) {
  // The pass writes the memo (and hands a write over): the repository waits for it when it goes.
  auto project = [ticket = cache_work::Ticket(cache.root()), raw = std::move(raw),
                  excluded = std::move(excluded), cache = std::move(cache),
                  scope = std::move(scope), expiresAt, now] {
    // The memo is written after the line-up is handed back, off the road of the first load.
    return LiveLineup::memoisedProjection(raw, raw.categories(), excluded, cache, scope,
                                          expiresAt, now, LiveLineup::MemoWriting::afterwards);
  };
  co_return co_await runOnWorker(std::move(project));
}

}  // namespace

QCoro::Task<Catalog> CatalogArea::projectLiveCatalog(Catalog catalog, ProviderSession session,
                                                     std::stop_token stop) {
  if (catalog.kind() != MediaKind::live) co_return catalog;
  Fields& s = fields_;
  const std::uint64_t authGeneration = currentAuthGeneration();
  const std::uint64_t sourceGeneration = currentSourceGeneration();
  const std::string scope = sourceScopeOf(session);

  while (true) {
    if (!currentProvider()) repository::stale();
    ensureCurrent(authGeneration, sourceGeneration, scope, stop);
    const std::uint64_t revision = s.liveRawRevision;
    const std::optional<std::string> policy = currentProvider()->policyRevision;
    const std::set<std::string> excluded = currentProvider()->excludedLiveIDs;

    if (s.liveProjection && s.projectedRawRevision == revision && s.projectedScope == scope &&
        s.projectedPolicyRevision == policy && s.projectedExcluded == excluded) {
      Catalog reused = s.liveProjection->catalog();
      co_return reused;
    }

    SharedTask<LiveProjection> task;
    if (s.projectionFlight && s.projectionFlight->revision == revision &&
        s.projectionFlight->policy == policy && s.projectionFlight->excluded == excluded) {
      task = s.projectionFlight->task;
    } else {
      const auto held = s.catalogs.find(MediaKind::live);
      Catalog raw = held != s.catalogs.end() ? held->second.value : catalog;
      std::unordered_set<std::string> withheld(excluded.begin(), excluded.end());
      task = SharedTask<LiveProjection>::start(
          [raw = std::move(raw), withheld = std::move(withheld), cache = cache(), scope,
           expiresAt = currentProvider()->expiresAt,
           now = configuration_.wallClock->now()](std::stop_token) {
            // The pass runs to its end; whoever waits decides whether its result still fits.
            return projectOnWorker(raw, withheld, cache, scope, expiresAt, now);
          });
      ProjectionFlight flight;
      flight.revision = revision;
      flight.excluded = excluded;
      flight.policy = policy;
      flight.task = task;
      s.projectionFlight = std::move(flight);
    }

    LiveProjection projection = co_await task.wait(stop);
    ensureCurrent(authGeneration, sourceGeneration, scope, stop);
    if (s.liveRawRevision == revision && currentProvider()->policyRevision == policy &&
        currentProvider()->excludedLiveIDs == excluded) {
      s.liveProjection = projection;
      s.projectedRawRevision = revision;
      s.projectedScope = scope;
      s.projectedPolicyRevision = policy;
      s.projectedExcluded = excluded;
      s.projectionFlight.reset();
      Catalog projected = projection.catalog();
      co_return projected;
    }
    // A newer raw catalogue or another live policy arrived meanwhile: project again.
  }
}

}  // namespace velmora
