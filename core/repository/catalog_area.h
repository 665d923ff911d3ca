#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/lineup/live_projection.h"
#include "core/model/catalog.h"
#include "core/model/catalog_item.h"
#include "core/model/media_kind.h"
#include "core/model/programme.h"
#include "core/model/provider_session.h"
#include "core/model/series_detail.h"
#include "core/repository/catalogue_read_ahead.h"
#include "core/repository/remembered_source.h"
#include "core/repository/repository_area.h"
#include "core/repository/repository_records.h"
#include "core/repository/stored_home_page.h"
#include "core/storage/metadata_cache.h"

namespace velmora {

// The catalogues and details of the current provider source: the memory tiers, the shared
// panel loads, the live line-up and the programme guide.
class CatalogArea : public RepositoryArea {
 public:
  explicit CatalogArea(RepositoryActor& actor) : RepositoryArea(actor) {}

  // The catalogue of `kind` from memory, disk or one shared panel fetch; a live catalogue comes
  // back as the projected line-up.
  QCoro::Task<Catalog> catalog(MediaKind kind, bool force, std::stop_token stop = {});
  // `item` as the current catalogue of the current source has it (the canonical channel for a
  // live item, the episode as the series' details list it).
  QCoro::Task<CatalogItem> resolvedItem(CatalogItem item, std::stop_token stop = {});
  QCoro::Task<SeriesDetail> seriesDetail(CatalogItem series, std::stop_token stop = {});
  QCoro::Task<CatalogItem> movieInformation(CatalogItem movie, std::stop_token stop = {});
  QCoro::Task<std::vector<Programme>> epg(CatalogItem channel, std::stop_token stop = {});
  // The home page stored beside this source's catalogues (the read this start began ahead, when
  // it is this source's), held to the session's time limit like they are; and keeping `page`,
  // built for the session the screens know by `sessionScope`, when that is still the current one.
  QCoro::Task<std::optional<StoredHomePage>> storedHomePage(std::stop_token stop = {});
  QCoro::Task<void> keepHomePage(StoredHomePage page, std::string sessionScope);

  // The live line-up last projected, if any: what live favourites resolve against.
  const std::optional<LiveProjection>& liveProjection() const noexcept {
    return fields_.liveProjection;
  }
  // Drops the projected line-up (the live policy changed), so the next live read projects anew.
  void dropLiveProjection() { fields_.liveProjection.reset(); }
  // Stops the loads of the current source and forgets everything held for it.
  void resetSource();

  // The stored catalogues this start read ahead, for the disk tier to take.
  void adoptReadAhead(CatalogueReadAhead ahead);
  // A provider session was granted: reads ahead of another source go, and the record names
  // this source for the next start.
  void confirmSource(const ProviderSession& provider);
  // No session to restore, or the restore was abandoned: the reads ahead go.
  void dropReadAhead();
  // The catalogues' reads ahead held back for the stored home page begin.
  void releaseReadAhead() const { readAhead_.release(); }
  // Signed out: the reads ahead go, and so does the record.
  void forgetSource();

 private:
  friend struct CatalogAreaProbe;  // tests

  // The panel load of one catalogue kind (the body of its flight): fetch, read, store.
  QCoro::Task<Catalog> fetchCatalog(MediaKind kind, ProviderSession session,
                                    std::uint64_t authGeneration, std::uint64_t sourceGeneration,
                                    std::stop_token stop);
  // The built-in panel's films: accepted categories, one request each, three at a time.
  QCoro::Task<Catalog> loadDefaultPanelMovieCategories(ProviderSession session,
                                                       std::stop_token stop);
  // Schedules one forced reload of `kind` under "catalog-<kind>" unless one is recorded or
  // refreshes are paused; never suspends.
  void refreshCatalogInBackground(MediaKind kind, std::uint64_t authGeneration,
                                  std::uint64_t sourceGeneration, std::string scope);
  // Rethrows a failed load; one that a source reset stopped becomes the staleness guard's error.
  [[noreturn]] void explainFailedLoad(const std::exception_ptr& failure, bool loadStopped,
                                      std::uint64_t authGeneration, std::uint64_t sourceGeneration,
                                      std::string_view scope, const std::stop_token& stop);
  // A live catalogue as the projected line-up (shared, reused while its inputs hold); any
  // other kind unchanged.
  QCoro::Task<Catalog> projectLiveCatalog(Catalog catalog, ProviderSession session,
                                          std::stop_token stop);
  // A loaded catalogue's envelope written on a worker after every earlier write of `kind`, so
  // the caller projects the line-up meanwhile; awaitEnvelopeWrite waits for the last one.
  void startEnvelopeWrite(MediaKind kind, const Catalog& catalog, const ProviderSession& session,
                          Date savedAt);
  QCoro::Task<void> awaitEnvelopeWrite(MediaKind kind, std::stop_token stop);

  // All of them describe the current provider source: resetSource() returns them to these
  // values (raising the raw live revision).
  struct Fields {
    std::map<MediaKind, CacheHit<Catalog>> catalogs;
    std::map<MediaKind, CatalogFlight> flights;
    std::unordered_map<std::string, CacheHit<SeriesDetail>> details;
    std::optional<LiveProjection> liveProjection;
    std::uint64_t liveRawRevision = 0;
    std::optional<ProjectionFlight> projectionFlight;
    std::optional<std::uint64_t> projectedRawRevision;
    std::string projectedScope;
    std::optional<std::string> projectedPolicyRevision;
    std::set<std::string> projectedExcluded;
  };
  Fields fields_;
  // Kept across source resets, which the restore makes before its source is known.
  CatalogueReadAhead readAhead_;
  std::optional<RememberedSource> remembered_;  // what the record holds, once known
  bool rememberedKnown_ = false;
  // Kept across source resets: the writes of one key stay in the order of their loads.
  std::map<MediaKind, SharedTask<void>> envelopeWrites_;
};

}  // namespace velmora
