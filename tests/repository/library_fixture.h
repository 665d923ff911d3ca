#pragma once

// The personal library, positions and playback against the fake service and the fake panel:
// a signed-in account that may play, its provider grant, and helpers to call the actor, build
// items of the current source and read the viewer's progress file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/model/uuid.h"
#include "core/repository/library_snapshot.h"
#include "core/storage/metadata_cache.h"
#include "core/storage/progress_store.h"
#include "repository/provider_fixture.h"

namespace velmora::testing {

inline constexpr const char* kSnapshotKey = "library-turkish-movies-v1";

class LibraryFixture : public ProviderFixture {
 protected:
  void SetUp() override {
    ProviderFixture::SetUp();
    signIn();
    const auto provider = finish(providerSession(false));
    ASSERT_TRUE(provider.value) << "no provider session";
    fake_.api().clearRequests();
  }

  std::string scope() const {
    return account_.toStdString() + ":" + grant_.sourceVersion.toStdString();
  }

  CatalogItem movie(std::string id, std::string extension = "mp4") const {
    return CatalogItem(std::move(id), MediaKind::movie, "Film", "1", "Yerli", "",
                       std::move(extension), scope(), "", 0, 0, "", "", 2020);
  }
  CatalogItem episode(std::string id, std::string series, std::int64_t season = 1,
                      std::int64_t number = 1) const {
    return CatalogItem(std::move(id), MediaKind::episode, "Bölüm", "", "", "", "mkv", scope(),
                       std::move(series), season, number, "", "", 0);
  }
  CatalogItem seriesItem(std::string id) const {
    return CatalogItem(std::move(id), MediaKind::series, "Dizi", "5", "Dram", "", "", scope(), "",
                       0, 0, "", "", 0);
  }

  // The file of the account's own progress, or of a viewer's.
  ProgressStore store(std::optional<UUID> viewer = std::nullopt) const {
    const std::filesystem::path base = parts_.folder.path().toStdString();
    if (!viewer) return ProgressStore(base / "support/progress.json");
    return ProgressStore(base / ("support/progress-" + viewer->upperString() + ".json"));
  }
  std::optional<ProgressRecord> record(const CatalogItem& item,
                                       std::optional<UUID> viewer = std::nullopt) const {
    const ProgressRecords records = store(viewer).load();
    const auto found = records.find(ProgressStore::recordKey(item));
    if (found == records.end()) return std::nullopt;
    return found->second;
  }

  // The service's library paths of the account's own library.
  static QString libraryPath(const char* below = "") {
    return QStringLiteral("/me/personal-library") + QString::fromLatin1(below);
  }

  // Bodies of the requests to `path` with `method`, as JSON.
  std::vector<nlohmann::json> bodiesTo(const QString& path, QByteArrayView method) const {
    std::vector<nlohmann::json> out;
    for (const auto& request : fake_.api().requestsTo(path)) {
      if (request.method != method) continue;
      out.push_back(nlohmann::json::parse(request.body.toStdString(), nullptr, false));
    }
    return out;
  }

  // Milliseconds since 1970 of the repository's clock now.
  double nowMilliseconds() const { return std::floor(unixSecondsFromDate(now()) * 1000.0); }

  // One service position of the coded form.
  static nlohmann::json position(const char* kind, std::string id, double seconds,
                                 double recordedAt, std::optional<std::string> series = {}) {
    nlohmann::json out = {
        {"kind", kind}, {"id", std::move(id)}, {"seconds", seconds}, {"recordedAt", recordedAt}};
    if (series) out["seriesId"] = *series;
    return out;
  }
  void serveRemotePositions(const std::vector<nlohmann::json>& items) {
    model_->setRemotePositions(account_, {},
                               QByteArray::fromStdString(nlohmann::json(items).dump()));
  }

  template <typename F>
  auto actorTask(F call) {
    return finish(repository_->executor().run(std::move(call)));
  }

  // The read with the counters of the moment it starts.
  QCoro::Task<void> loadRemotePositionsTask() {
    auto call = [this]() -> QCoro::Task<void> {
      RepositoryActor& actor = repository_->actor();
      co_await actor.libraryArea().loadRemotePositions(
          *actor.currentProvider(), LibraryAreaProbe::viewerRevision(actor),
          actor.currentAuthGeneration(), actor.currentSourceGeneration());
    };
    return repository_->executor().run(std::move(call));
  }
  Outcome<void> loadRemotePositions() { return finish(loadRemotePositionsTask()); }

  // Catalogues and series details in the memory tiers, fresh, as loads a moment ago would have
  // left them.
  void plant(Catalog catalogue) {
    auto call = [this, catalogue = std::move(catalogue)] {
      CatalogAreaProbe::plant(repository_->actor(), catalogue, now());
    };
    onActor(std::move(call));
  }
  // A series `id` with seasons of `counts[i]` episodes, ids "<id><season><number>", planted
  // with the series catalogue holding it (and `others`).
  SeriesDetail plantSeries(const std::string& id, const std::vector<int>& counts,
                           std::vector<CatalogItem> others = {}) {
    SeriesDetail detail;
    detail.series = seriesItem(id);
    for (std::size_t season = 0; season < counts.size(); ++season) {
      Season next;
      next.number = static_cast<std::int64_t>(season + 1);
      for (int number = 1; number <= counts[season]; ++number) {
        next.episodes.push_back(episode(id + std::to_string(season + 1) + std::to_string(number),
                                        id, next.number, number));
      }
      detail.seasons.push_back(std::move(next));
    }
    others.push_back(detail.series);
    plant(Catalog(MediaKind::series, std::move(others)));
    auto call = [this, detail] {
      CatalogAreaProbe::plantDetail(repository_->actor(), detail, now());
    };
    onActor(std::move(call));
    return detail;
  }
  // A live line-up of `projection` for the raw list `raw`, as the projection pass leaves it.
  void plantLineup(Catalog raw, LiveProjection projection) {
    auto call = [this, raw = std::move(raw), projection = std::move(projection)] {
      CatalogAreaProbe::plantLineup(repository_->actor(), raw, projection, now());
    };
    onActor(std::move(call));
  }

  // A reference as the service's library lists it, and the account's own library.
  static nlohmann::json ref(const char* kind, std::string id,
                            std::optional<std::string> series = {}, const char* version = "v1") {
    nlohmann::json out = {
        {"source", "personal"}, {"sourceVersion", version}, {"kind", kind}, {"id", id}};
    if (series) out["seriesId"] = *series;
    return out;
  }
  void serveLibrary(const std::vector<nlohmann::json>& favorites,
                    const std::vector<nlohmann::json>& watched = {}) {
    model_->setLibrary(account_, {}, QByteArray::fromStdString(nlohmann::json(favorites).dump()),
                       QByteArray::fromStdString(nlohmann::json(watched).dump()));
  }
  std::size_t gets() const { return bodiesTo(libraryPath(), "GET").size(); }

  // The library snapshot of the account's own library or of a viewer's.
  std::string snapshotScope(std::optional<UUID> viewer = std::nullopt) const {
    std::string out = scope() + "/general-content-v2";
    if (viewer) out += "/viewer/" + viewer->upperString();
    return out;
  }
  MetadataCache cache() const {
    return MetadataCache(std::filesystem::path(parts_.folder.path().toStdString()) / "cache");
  }
  std::optional<CacheHit<LibrarySnapshot>> snapshot(std::optional<UUID> viewer = std::nullopt) {
    return cache().read<LibrarySnapshot>(snapshotScope(viewer), kSnapshotKey, now() + 3600, now());
  }

  void selectViewer(std::optional<UUID> viewer) {
    auto result = finish(repository_->selectViewer(viewer, account_.toStdString()));
    ASSERT_FALSE(result.error) << "viewer switch failed";
  }
};

}  // namespace velmora::testing
