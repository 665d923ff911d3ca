/*
 * Lets tests look into the private state of the repository actor's areas and put it into a chosen
 * condition without running the calls that would lead there. Each probe goes from the actor to one
 * area and on to its fields; the probes keep no state of their own and take no lock. A planting
 * function writes just the fields it names, so revisions, timestamps and stored choices that a
 * real operation would also change stay as they were. Most readers return copies that can leave
 * the actor's thread.
 */
#pragma once

// Test seams of the repository's areas: each probe names the few fields a test reads or plants
// and nothing else. Call them on the actor's thread.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/repository/repository_actor.h"

namespace velmora {

// The functions that expire or forbid something change a value already held: the provider session
// or the account must exist before they are called.
struct SessionAreaProbe {
  static std::optional<StoredSession> session(RepositoryActor& actor) {
    return fields(actor).session;
  }
  static void setSession(RepositoryActor& actor, std::optional<StoredSession> session) {
    fields(actor).session = std::move(session);
  }
  // Leaves `providerCheckedAt` alone, so the planted session counts as checked whenever the last
  // one was.
  static void setProvider(RepositoryActor& actor, ProviderSession provider) {
    fields(actor).provider = std::move(provider);
  }
  // Moves only the end; the rest of the provider session, its policy included, stays the same.
  static void expireProvider(RepositoryActor& actor, Date at) {
    fields(actor).provider->expiresAt = at;
  }
  static Date providerCheckedAt(RepositoryActor& actor) { return fields(actor).providerCheckedAt; }
  static bool bootstrapping(RepositoryActor& actor) {
    return fields(actor).bootstrapFlight.has_value();
  }
  static void expireAccount(RepositoryActor& actor, Date at) {
    fields(actor).currentAccount->expiresAt = at;
  }
  // The provider session stays, which gives a state that an account read does not leave behind.
  static void forbidPlayback(RepositoryActor& actor) {
    fields(actor).currentAccount->canPlay = false;
  }
  static bool canPersistSession(RepositoryActor& actor) { return fields(actor).canPersistSession; }
  static std::optional<UUID> restoreAttempt(RepositoryActor& actor) {
    return fields(actor).restoreAttempt;
  }
  static void setRestoreAttempt(RepositoryActor& actor, UUID attempt) {
    fields(actor).restoreAttempt = attempt;
  }
  // Sets the bare field. Unlike `selectViewer` it raises no revision, clears no library state and
  // stores no choice.
  static void setViewer(RepositoryActor& actor, std::optional<UUID> viewer) {
    fields(actor).viewerID = viewer;
  }
  static std::optional<DeviceLoginAttempt> pairing(RepositoryActor& actor) {
    return fields(actor).pairing;
  }
  static UUID pairingEpoch(RepositoryActor& actor) { return fields(actor).pairingEpoch; }
  static bool pairedSessionAdopted(RepositoryActor& actor) {
    return fields(actor).pairedSessionAdopted;
  }

 private:
  static SessionArea::Fields& fields(RepositoryActor& actor) { return actor.sessionArea().fields_; }
};

struct BackgroundRefreshesProbe {
  // Asks whether flights are recorded, not whether they run: a finished flight still in the map
  // makes this false.
  static bool idle(RepositoryActor& actor) {
    return actor.backgroundRefreshes().fields_.background.empty();
  }
  static bool recorded(RepositoryActor& actor, const std::string& key) {
    return actor.backgroundRefreshes().fields_.background.contains(key);
  }
  // The key must be recorded, since `at` throws otherwise; `recorded` tells beforehand. Comparing
  // ids shows whether a flight was replaced by another under the same key.
  static UUID flightID(RepositoryActor& actor, const std::string& key) {
    return actor.backgroundRefreshes().fields_.background.at(key).id;
  }
  static Date pausedUntil(RepositoryActor& actor) {
    return actor.backgroundRefreshes().fields_.optionalPausedUntil;
  }
  // `emplace` does not overwrite: if the key already has a flight, that one stays and the new one
  // is not recorded.
  static void plant(RepositoryActor& actor, std::string key, BackgroundFlight flight) {
    actor.backgroundRefreshes().fields_.background.emplace(std::move(key), std::move(flight));
  }
};

struct LibraryAreaProbe {
  static std::uint64_t viewerRevision(RepositoryActor& actor) {
    return fields(actor).viewerRevision;
  }
  static std::uint64_t libraryRevision(RepositoryActor& actor) {
    return fields(actor).libraryRevision;
  }
  // As a write, a reset or another load in between would leave it.
  static void raiseLibraryRevision(RepositoryActor& actor) { ++fields(actor).libraryRevision; }
  static std::size_t references(RepositoryActor& actor) { return fields(actor).references.size(); }
  static bool watched(RepositoryActor& actor, const std::string& key) {
    return fields(actor).watched.contains(key);
  }
  static bool markPending(RepositoryActor& actor, const std::string& key) {
    return fields(actor).watchedWrites.contains(key);
  }
  static Date savedAt(RepositoryActor& actor) { return fields(actor).librarySavedAt; }
  // `kDistantPast` stands for a library that was not loaded. References and pending writes are not
  // looked at, so they may remain while this is true.
  static bool holdsNothing(RepositoryActor& actor) {
    const auto& s = fields(actor);
    return s.watched.empty() && s.libraryScope.empty() && s.librarySavedAt == kDistantPast;
  }
  // A mark of `key` whose write is still out.
  static void plantPendingMark(RepositoryActor& actor, const std::string& key) {
    // The mark shows at once while its write is pending. The new identifier replaces that of an
    // earlier write for the same key, so the two can be told apart.
    fields(actor).watched.insert(key);
    fields(actor).watchedWrites.insert_or_assign(key, UUID::random());
  }
  // A library of `scope` loaded at `savedAt` that holds the watched `keys`.
  static void plantWatched(RepositoryActor& actor, const std::vector<std::string>& keys,
                           std::string scope, Date savedAt) {
    // The keys join the marks already held, while scope and load time are replaced. The revisions
    // do not change.
    auto& s = fields(actor);
    s.watched.insert(keys.begin(), keys.end());
    s.libraryScope = std::move(scope);
    s.librarySavedAt = savedAt;
  }

 private:
  static LibraryArea::Fields& fields(RepositoryActor& actor) { return actor.libraryArea().fields_; }
};

struct CatalogAreaProbe {
  static std::uint64_t liveRawRevision(RepositoryActor& actor) {
    return fields(actor).liveRawRevision;
  }
  static bool holds(RepositoryActor& actor, MediaKind kind) {
    return fields(actor).catalogs.contains(kind);
  }
  // Points into the map, or is null when the kind is not held. Use it on the actor's thread and
  // before anything drops the catalogue, such as `forgetCatalogs`.
  static const CacheHit<Catalog>* held(RepositoryActor& actor, MediaKind kind) {
    const auto& catalogs = fields(actor).catalogs;
    const auto found = catalogs.find(kind);
    return found == catalogs.end() ? nullptr : &found->second;
  }
  static bool loading(RepositoryActor& actor) { return !fields(actor).flights.empty(); }
  // Covers catalogues and their loads; series details and the live line-up are not considered.
  static bool holdsNothing(RepositoryActor& actor) {
    return fields(actor).catalogs.empty() && !loading(actor);
  }
  static void plantFlight(RepositoryActor& actor, MediaKind kind, CatalogFlight flight) {
    fields(actor).flights[kind] = std::move(flight);
  }
  // In the memory tier, the raw live revision unchanged.
  static void plant(RepositoryActor& actor, Catalog catalog, Date savedAt) {
    // Read before the catalogue is moved from in the next statement.
    const MediaKind kind = catalog.kind();
    fields(actor).catalogs[kind] = CacheHit<Catalog>{std::move(catalog), savedAt, false};
  }
  // A raw live catalogue as a load would leave it: a new raw revision.
  static void plantNewLive(RepositoryActor& actor, Catalog raw, Date savedAt) {
    plant(actor, std::move(raw), savedAt);
    // A line-up made from the previous raw list now carries an older revision. This counts up
    // whatever the kind, so `raw` has to be the live catalogue.
    ++fields(actor).liveRawRevision;
  }
  static void forgetCatalogs(RepositoryActor& actor) { fields(actor).catalogs.clear(); }
  // The source read ahead and the kinds whose reads are not taken yet.
  static std::optional<RememberedSource> aheadSource(RepositoryActor& actor) {
    return actor.catalogArea().readAhead_.source();
  }
  static bool readingAhead(RepositoryActor& actor) {
    return !actor.catalogArea().readAhead_.empty();
  }
  // Every read ahead has ended on its worker.
  static bool aheadSettled(RepositoryActor& actor) {
    // Also true when nothing was read ahead: with no tasks the loop ends at once, and an absent
    // home page counts as settled.
    const CatalogueReadAhead& ahead = actor.catalogArea().readAhead_;
    for (const auto& [kind, task] : ahead.reads_) {
      if (!task.isDone()) return false;
    }
    return !ahead.homePage_ || ahead.homePage_->isDone();
  }

  static std::size_t heldDetails(RepositoryActor& actor) { return fields(actor).details.size(); }
  static bool holdsDetail(RepositoryActor& actor, const std::string& id) {
    return fields(actor).details.contains(id);
  }
  static void plantDetail(RepositoryActor& actor, SeriesDetail detail, Date savedAt) {
    // Copied out first, because the detail that holds it is moved into the cache entry.
    const std::string id = detail.series.id;
    fields(actor).details[id] = CacheHit<SeriesDetail>{std::move(detail), savedAt, false};
  }
  static void forgetDetails(RepositoryActor& actor) { fields(actor).details.clear(); }

  // Sets the line-up without the marks of what it was made from; `plantLineup` sets those as well.
  static void plantProjection(RepositoryActor& actor, LiveProjection projection) {
    fields(actor).liveProjection = std::move(projection);
  }
  static bool projecting(RepositoryActor& actor) {
    return fields(actor).projectionFlight.has_value();
  }
  // A projection run for the current raw live catalogue and live policy, in place of the real
  // pass; the stored line-up is dropped.
  static void holdProjection(RepositoryActor& actor, SharedTask<LiveProjection> task) {
    // Needs a provider session. The flight is stamped with the raw revision, exclusions and policy
    // of this moment, so a test that wants it to match must set those beforehand.
    auto& s = fields(actor);
    const ProviderSession& provider = *actor.currentProvider();
    s.liveProjection.reset();
    ProjectionFlight flight;
    flight.revision = s.liveRawRevision;
    flight.excluded = provider.excludedLiveIDs;
    flight.policy = provider.policyRevision;
    flight.task = std::move(task);
    s.projectionFlight = std::move(flight);
  }
  // The raw live list `raw` and its line-up `projection`, as the projection pass leaves them.
  static void plantLineup(RepositoryActor& actor, Catalog raw, LiveProjection projection,
                          Date savedAt) {
    // The raw list goes in without a new revision, and the line-up is then stamped with the
    // current one. At revision 3 both belong to 3; a later `plantNewLive` makes it 4 and leaves
    // the line-up behind.
    plant(actor, std::move(raw), savedAt);
    auto& s = fields(actor);
    const ProviderSession& provider = *actor.currentProvider();
    s.liveProjection = std::move(projection);
    s.projectedRawRevision = s.liveRawRevision;
    // Scope, policy and exclusions are stamped too, so a change to any of them afterwards sets the
    // line-up apart from the current state.
    s.projectedScope = actor.sourceScope();
    s.projectedPolicyRevision = provider.policyRevision;
    s.projectedExcluded = provider.excludedLiveIDs;
  }

 private:
  static CatalogArea::Fields& fields(RepositoryActor& actor) { return actor.catalogArea().fields_; }
};

}  // namespace velmora
