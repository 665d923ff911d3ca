// The last resolved library of each viewer, source and content policy, kept in the metadata
// cache so that favourites show at once after a start, a viewer switch or a source change.
#include <algorithm>
#include <string>

#include "core/json/json_readers.h"
#include "core/repository/cache_on_worker.h"
#include "core/repository/library_snapshot.h"
#include "core/repository/personal_references.h"
#include "core/repository/provider_source.h"
#include "core/repository/repository_actor.h"

namespace velmora {

namespace {

constexpr const char* kLibrarySnapshotKey = "library-turkish-movies-v1";

// A snapshot is installed whole or not at all: anything that the service's reader or the
// current grant would refuse makes it unusable.
bool isConsistent(const LibrarySnapshot& snapshot, const ProviderSession& provider) {
  if (snapshot.references.size() > kMaximumFavoriteReferences ||
      snapshot.watched.size() > kMaximumWatchedReferences) {
    return false;
  }
  const bool referencesHold = std::all_of(
      snapshot.references.begin(), snapshot.references.end(), [&](const PersonalReference& r) {
        return r.sourceVersion == provider.sourceVersion && r.kind != MediaKind::episode &&
               isPanelIdentifierText(r.id) && r.seriesID.empty();
      });
  if (!referencesHold) return false;
  const std::string scope = sourceScopeOf(provider);
  return std::all_of(
      snapshot.resolved.begin(), snapshot.resolved.end(), [&](const CatalogItem& item) {
        return item.scope == scope && item.kind != MediaKind::episode &&
               !(item.kind == MediaKind::live && provider.excludedLiveIDs.contains(item.id));
      });
}

}  // namespace

std::string LibraryArea::librarySnapshotScope(const ProviderSession& provider) const {
  return viewerScoped(sourceScopeOf(provider) +
                      (provider.includesAdult ? "/paid-content-v1" : "/general-content-v2"));
}

QCoro::Task<void> LibraryArea::persistLibrarySnapshot(ProviderSession provider) {
  const Fields& s = fields_;
  LibrarySnapshot snapshot;
  snapshot.references = s.references;
  // Pending marks are not persisted: a mark the service never confirmed must not come back.
  for (const std::string& key : s.watched) {
    if (!s.watchedWrites.contains(key)) snapshot.watched.insert(key);
  }
  snapshot.resolved = s.resolvedFavorites;
  auto storing = writeCacheOnWorker(cache(), std::move(snapshot), librarySnapshotScope(provider),
                                    kLibrarySnapshotKey, provider.expiresAt, s.librarySavedAt);
  co_await std::move(storing);
}

QCoro::Task<bool> LibraryArea::restoreLibrarySnapshot(ProviderSession provider) {
  Fields& s = fields_;
  const std::uint64_t viewerRevision = s.viewerRevision;
  const std::uint64_t authGeneration = currentAuthGeneration();
  const std::uint64_t sourceGeneration = currentSourceGeneration();
  const std::string scope = sourceScopeOf(provider);
  auto accepts = [provider](const LibrarySnapshot& stored) {
    return isConsistent(stored, provider);
  };
  auto reading = readCacheOnWorker<LibrarySnapshot>(
      cache(), librarySnapshotScope(provider), kLibrarySnapshotKey, provider.expiresAt,
      configuration_.wallClock->now(), std::move(accepts));
  std::optional<CacheHit<LibrarySnapshot>> hit = co_await std::move(reading);
  if (s.viewerRevision != viewerRevision || currentAuthGeneration() != authGeneration ||
      currentSourceGeneration() != sourceGeneration || s.libraryScope == scope) {
    co_return false;
  }
  if (!hit) co_return false;
  s.references = std::move(hit->value.references);
  s.watched = std::move(hit->value.watched);
  s.resolvedFavorites = std::move(hit->value.resolved);
  s.libraryScope = scope;
  // The freshness rule counts from when the snapshot's content was loaded, not from now.
  s.librarySavedAt = hit->savedAt;
  co_return true;
}

}  // namespace velmora
