#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include "core/async/shared_task.h"
#include "core/model/account.h"
#include "core/model/catalog.h"
#include "core/model/catalog_item.h"
#include "core/model/date.h"
#include "core/model/media_kind.h"
#include "core/model/personal_library.h"
#include "core/model/playback_request.h"
#include "core/model/provider_session.h"
#include "core/model/series_detail.h"
#include "core/model/uuid.h"
#include "core/repository/personal_reference.h"
#include "core/repository/repository_area.h"
#include "core/storage/progress_store.h"

namespace velmora {

class BackgroundRefreshes;
class CatalogArea;

// The personal library of the current source and active viewer (favourites and watched
// marks), playback requests, resume positions and playback metrics.
class LibraryArea : public RepositoryArea {
 public:
  explicit LibraryArea(RepositoryActor& actor);

  // The active viewer's favourites resolved against the current catalogues and its watched
  // episodes. An unforced call reuses a load less than a minute old; the first call for a
  // source or viewer shows the snapshot of the last run at once and reloads in the background.
  QCoro::Task<PersonalLibrary> library(bool force, std::stop_token stop = {});
  // Adds or removes a favourite on the service (an episode stands for its series) and returns
  // the library after it.
  QCoro::Task<PersonalLibrary> setFavorite(CatalogItem item, bool favorited,
                                           std::stop_token stop = {});
  // Marks an episode watched at once and on the service; a mark the service does not confirm
  // is taken back. Never fails.
  QCoro::Task<void> markWatched(CatalogItem item);
  // What the player opens for `item`: the current item, its stream address (never logged) and
  // expiry, the resume point and, for series, the episodes. Holds background refreshes off for
  // a minute, whatever its outcome.
  QCoro::Task<PlaybackRequest> playback(CatalogItem item, std::stop_token stop = {});
  // The continue-watching list: unacknowledged positions sent again, the service's positions
  // merged, then films and series of the newest positions, at most 24.
  QCoro::Task<std::vector<CatalogItem>> recentPlayback(std::stop_token stop = {});
  // One start-up or stall timing to the service. Never fails.
  QCoro::Task<void> sendPlaybackMetric(MediaKind kind, std::optional<std::int64_t> startup,
                                       std::optional<std::int64_t> engine,
                                       std::optional<std::int64_t> stall);
  // Stores a resume point of a film or an episode in the viewer's file, uploads it and marks an
  // episode near its end watched. Never fails.
  QCoro::Task<void> saveProgress(CatalogItem item, double seconds, double duration);

  // Refreshes the favourite references and watched keys of `provider`'s source from the
  // service, unless an unforced call finds a load of the same scope less than a minute old.
  QCoro::Task<void> loadLibrary(ProviderSession provider, bool force, std::stop_token stop = {});
  // Merges the service's positions of `provider`'s source into the viewer's file: one shared
  // read per key, not repeated for 45 s (10 s after a failure). Read failures are never thrown;
  // the revision checks are (with the counters the caller captured).
  QCoro::Task<void> loadRemotePositions(ProviderSession provider, std::uint64_t viewerRevision,
                                        std::uint64_t authGeneration,
                                        std::uint64_t sourceGeneration, std::stop_token stop = {});

  // Forgets the personal library held in memory and raises its revision.
  void clearPersonalLibrary();
  // The active viewer changed: its predecessor's library work is dropped and forgotten.
  void viewerChanged();
  // The service paths, scopes and positions file of the active viewer.
  std::string libraryBasePath() const;
  std::string viewerScoped(std::string_view text) const;
  ProgressStore viewerProgressStore() const;

 private:
  friend struct LibraryAreaProbe;  // tests

  enum class UploadOutcome { acknowledged, refused, failed };
  QCoro::Task<std::vector<CatalogItem>> resolveFavorites(std::uint64_t viewerRevision,
                                                         std::uint64_t authGeneration,
                                                         std::uint64_t sourceGeneration,
                                                         std::string scope, std::stop_token stop);
  void refreshLibraryInBackground(std::uint64_t authGeneration, std::uint64_t sourceGeneration,
                                  std::string scope);
  bool referenceMatches(const PersonalReference& reference, const CatalogItem& item) const;
  // The snapshot of the active viewer's library under `provider`'s scope and policy.
  std::string librarySnapshotScope(const ProviderSession& provider) const;
  QCoro::Task<void> persistLibrarySnapshot(ProviderSession provider);
  // Installs the snapshot of `provider`'s library unless, while it was read, the viewer, the
  // sign-in or the source changed, or a load of this scope has been installed.
  QCoro::Task<bool> restoreLibrarySnapshot(ProviderSession provider);
  // The staleness check of the position operations: viewer, then the guard.
  void checkRevisions(std::uint64_t viewerRevision, std::uint64_t authGeneration,
                      std::uint64_t sourceGeneration, std::string_view scope,
                      const std::stop_token& stop);
  QCoro::Task<void> readRemotePositions(std::string key, ProviderSession provider,
                                        std::uint64_t viewerRevision, std::uint64_t authGeneration,
                                        std::uint64_t sourceGeneration, ProgressStore store,
                                        std::string path);
  // One position upload to `path`; an acknowledged one is merged into `store` under `scope`.
  QCoro::Task<UploadOutcome> uploadPosition(PlaybackPosition position, std::string sourceVersion,
                                            std::string path, ProgressStore store,
                                            std::string scope);

  // The other areas' calls this one makes.
  QCoro::Task<Catalog> catalog(MediaKind kind, bool force, std::stop_token stop = {});
  QCoro::Task<CatalogItem> resolvedItem(CatalogItem item, std::stop_token stop = {});
  QCoro::Task<SeriesDetail> seriesDetail(CatalogItem series, std::stop_token stop = {});
  QCoro::Task<Account> account(bool force, std::stop_token stop = {});
  const std::optional<Account>& currentAccount() const;

  CatalogArea& catalog_;
  BackgroundRefreshes& background_;
  ProgressStore progress_;  // the positions file without a viewer profile

  // All of them describe the current source and viewer.
  struct Fields {
    PersonalReferenceSet references;
    std::set<std::string> watched;
    std::unordered_map<std::string, UUID> watchedWrites;
    std::vector<CatalogItem> resolvedFavorites;
    std::uint64_t viewerRevision = 0;
    std::optional<std::string> positionFlightKey;
    SharedTask<void> positionFlight;
    std::optional<std::string> positionReadKey;
    Date positionReadRetryAfter = kDistantPast;
    std::string libraryScope;
    Date librarySavedAt = kDistantPast;
    std::uint64_t libraryRevision = 0;
  };
  Fields fields_;
};

}  // namespace velmora
