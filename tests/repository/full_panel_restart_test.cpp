// A restart over a full panel's cache: every catalogue and the line-up come from disk. Their
// envelopes, the line-up memo and its stored projection together are larger than the budget of
// the small entries, and the small entries written after them (details, film information) must
// not push them out either.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <utility>
#include <memory>
#include <string>

#include "core/lineup/live_lineup.h"
#include "core/storage/metadata_cache.h"
#include "repository/catalog_fixture.h"
#include "tools/fake-service/panel_catalogue.h"
#include "tools/fake-service/panel_model.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

class FullPanelRestartTest : public testing::CatalogFixture {
 protected:
  void SetUp() override {
    CatalogFixture::SetUp();
    // Installed after the fixture's small panel, so its routes answer first.
    full_ = std::make_unique<fake::PanelModel>(
        fake::PanelCatalogue::generate(fake::PanelCatalogueSize::realWorld(), 20270101));
    full_->install(fake_.panel());
    full_->acceptCredentials(grant_.username, grant_.password);
  }

  // A repository of the next run on the same folders, signed in again.
  void restart() {
    fake::waitUntil([this] { return idle(); });
    restartRepository();
    fake_.panel().clearRequests();
  }

  std::unique_ptr<fake::PanelModel> full_;
};

TEST_F(FullPanelRestartTest, EveryCatalogueAndTheLineupStartFromDisk) {
  const MediaKind kinds[] = {MediaKind::live, MediaKind::movie, MediaKind::series};
  std::map<MediaKind, Catalog> first;
  for (const MediaKind kind : kinds) {
    auto loaded = load(kind);
    ASSERT_TRUE(loaded.value) << rawValue(kind);
    first[kind] = *loaded.value;
  }
  ASSERT_GT(first[MediaKind::live].items().size(), 5'000u);  // the line-up of 50,000 streams
  ASSERT_GT(first[MediaKind::series].items().size(), 10'000u);

  // The envelopes are filed under the content policy too, the line-up under the source.
  const std::string scope = catalogCacheScope(provider_);
  const std::pair<std::string, std::string> entries[] = {
      {scope, catalogCacheKey(MediaKind::live)},
      {scope, catalogCacheKey(MediaKind::movie)},
      {scope, catalogCacheKey(MediaKind::series)},
      {scope_, std::string(kLineupMemoCacheKey)},
      {scope_, std::string(kLineupProjectionCacheKey)},
      {scope_, std::string(kLineupFactsCacheKey)}};
  LiveLineup::waitForMemoWrites();  // the memo and the projection follow the returned line-up
  std::int64_t laneBytes = 0;
  for (const auto& [entryScope, key] : entries) {
    const fs::path path = cache().entryPath(entryScope, key);
    ASSERT_TRUE(fs::exists(path)) << key;
    laneBytes += static_cast<std::int64_t>(fs::file_size(path));
  }
  // The fault this guards against: all of it together does not fit the small entries' budget.
  EXPECT_GT(laneBytes, MetadataCache::kRepositoryBudget);

  // The small entries of a long session afterwards: more than their count limit.
  for (int i = 0; i < 200; ++i) {
    const std::string key = "series-" + std::to_string(900'000 + i);
    cache().write(Category{"1", std::string(200'000, 'x')}, scope, key, provider_.expiresAt,
                  now());
  }

  restart();
  for (const MediaKind kind : kinds) {
    auto loaded = load(kind);
    ASSERT_TRUE(loaded.value) << rawValue(kind);
    EXPECT_EQ(loaded.value->items().size(), first[kind].items().size()) << rawValue(kind);
    EXPECT_TRUE(*loaded.value == first[kind]) << rawValue(kind);
  }
  EXPECT_EQ(panelCount("get_live_streams"), 0);
  EXPECT_EQ(panelCount("get_vod_streams"), 0);
  EXPECT_EQ(panelCount("get_series"), 0);
}

}  // namespace
}  // namespace velmora
