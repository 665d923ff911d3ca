// The last resolved library of each viewer, source and content policy, kept in the metadata
// cache so that favourites show at once after a start, a viewer switch or a source change.
#include <algorithm>
#include <string>

#include "core/json/json_readers.h"
#include "core/repository/library_snapshot.h"
#include "core/repository/personal_references.h"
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
  const std::string scope = provider.accountID + ":" + provider.sourceVersion;
  return std::all_of(
      snapshot.resolved.begin(), snapshot.resolved.end(), [&](const CatalogItem& item) {
        return item.scope == scope && item.kind != MediaKind::episode &&
               !(item.kind == MediaKind::live && provider.excludedLiveIDs.contains(item.id));
      });
}

}  // namespace

std::string RepositoryActor::librarySnapshotScope(const ProviderSession& provider) const {
  return viewerScoped(provider.accountID + ":" + provider.sourceVersion +
                      (provider.includesAdult ? "/paid-content-v1" : "/general-content-v2"));
}

void RepositoryActor::persistLibrarySnapshot(const ProviderSession& provider) {
  const State& s = *state_;
  LibrarySnapshot snapshot;
  snapshot.references = s.references;
  // Pending marks are not persisted: a mark the service never confirmed must not come back.
  for (const std::string& key : s.watched) {
    if (!s.watchedWrites.contains(key)) snapshot.watched.insert(key);
  }
  snapshot.resolved = s.resolvedFavorites;
  s.cache.write(snapshot, librarySnapshotScope(provider), kLibrarySnapshotKey, provider.expiresAt,
                s.librarySavedAt);
}

bool RepositoryActor::restoreLibrarySnapshot(const ProviderSession& provider) {
  State& s = *state_;
  std::optional<CacheHit<LibrarySnapshot>> hit =
      s.cache.read<LibrarySnapshot>(librarySnapshotScope(provider), kLibrarySnapshotKey,
                                    provider.expiresAt, configuration_.wallClock->now());
  if (!hit || !isConsistent(hit->value, provider)) return false;
  s.references = std::move(hit->value.references);
  s.watched = std::move(hit->value.watched);
  s.resolvedFavorites = std::move(hit->value.resolved);
  s.libraryScope = provider.accountID + ":" + provider.sourceVersion;
  // The freshness rule counts from when the snapshot's content was loaded, not from now.
  s.librarySavedAt = hit->savedAt;
  return true;
}

}  // namespace velmora
