#pragma once

// A signed-in repository whose account may play, against the fake service and the fake panel
// (the built-in panel), with helpers for the catalogue operations and what they leave behind.
#include <gtest/gtest.h>

#include <QUrlQuery>

#include <filesystem>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "core/model/catalog.h"
#include "core/model/velmora_error.h"
#include "core/repository/catalog_cache_scope.h"
#include "core/storage/metadata_cache.h"
#include "repository/provider_fixture.h"
#include "tools/fake-service/fake_http_server.h"

namespace velmora::testing {

class CatalogFixture : public ProviderFixture {
 protected:
  void SetUp() override {
    ProviderFixture::SetUp();
    signIn();
    provider_ = *finish(providerSession(false)).value;
    scope_ = provider_.accountID + ":" + provider_.sourceVersion;
    fake_.panel().clearRequests();
    fake_.api().clearRequests();
  }

  void TearDown() override {
    // Background refreshes and flights end before the repository goes.
    fake::waitUntil([this] { return idle(); });
    ProviderFixture::TearDown();
  }

  bool idle() {
    return actorValue([](RepositoryActor& a) {
      return BackgroundRefreshesProbe::idle(a) && !CatalogAreaProbe::loading(a);
    });
  }

  QCoro::Task<Catalog> catalog(MediaKind kind, bool force = false, std::stop_token stop = {}) {
    auto call = [this, kind, force, stop = std::move(stop)]() -> QCoro::Task<Catalog> {
      co_return co_await repository_->actor().catalog(kind, force, stop);
    };
    return repository_->executor().run(std::move(call));
  }

  Outcome<Catalog> load(MediaKind kind, bool force = false) { return finish(catalog(kind, force)); }

  // Player-API requests the panel received for `action`.
  QList<fake::RecordedRequest> panelRequests(const QString& action) const {
    QList<fake::RecordedRequest> found;
    for (const auto& request : fake_.panel().requestsTo("/player_api.php")) {
      if (request.queryValue("action") == action) found.append(request);
    }
    return found;
  }
  qsizetype panelCount(const QString& action) const { return panelRequests(action).size(); }

  // Waits until no background refresh is recorded.
  bool backgroundDone() {
    return fake::waitUntil([this] {
      return actorValue([](RepositoryActor& a) { return BackgroundRefreshesProbe::idle(a); });
    });
  }

  MetadataCache cache() const {
    return MetadataCache(std::filesystem::path(parts_.folder.path().toStdString()) / "cache");
  }

  // An envelope as an earlier run would have left it.
  void plantEnvelope(const Catalog& value, Date savedAt) {
    cache().write(value, catalogCacheScope(provider_), catalogCacheKey(value.kind()),
                  provider_.expiresAt, savedAt);
  }

  CatalogItem item(std::string id, MediaKind kind) const {
    return CatalogItem(id, kind, "Başlık " + id, "1", "Kategori", "", "mp4", scope_, "", 0, 0, "",
                       "", 0);
  }

  Catalog catalogOf(MediaKind kind, std::size_t count) const {
    std::vector<CatalogItem> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) items.push_back(item(std::to_string(i + 1), kind));
    return Catalog(kind, std::move(items), {Category{"1", "Kategori"}});
  }

  template <typename T>
  static std::optional<VelmoraError::Case> velmoraCase(const Outcome<T>& outcome) {
    const auto error = outcome.template errorAs<VelmoraError>();
    if (!error) return std::nullopt;
    return error->errorCase();
  }

  ProviderSession provider_;
  std::string scope_;
};

}  // namespace velmora::testing
