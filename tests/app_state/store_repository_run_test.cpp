// One run of the store on the real repository, the fake service and the fake panel: a
// password sign-in, the catalogues, every route's presentation, a series' details, a
// favourite and a position saved and read back.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "app/state/app_store.h"
#include "async/async_test_support.h"
#include "core/async/manual_clock.h"
#include "core/replies/service_readers.h"
#include "core/repository/velmora_repository.h"
#include "common/store_service_fixture.h"
#include "repository/repository_fixture.h"
#include "tools/fake-service/fake_service.h"
#include "tools/fake-service/service_model.h"

namespace velmora {
namespace {

// The real repository and the fake service on loopback: generous, for busy machines.
bool waitUntil(const std::function<bool()>& done) {
  return fake::waitUntil(done, std::chrono::seconds(20));
}

class StoreRepositoryRunTest : public testing::StoreServiceFixture {
 protected:
  void SetUp() override {
    startServiceWithAccount();
    if (HasFatalFailure()) return;
    model_->setAccountEmail(account_, "izleyici@example.com", "parola-123");
    AppStoreEnvironment environment;
    environment.defaults = parts_.defaults;
    environment.analyticsEvent = [](std::string_view, std::optional<int>) {};
    makeStore(std::move(environment));
  }
};

TEST_F(StoreRepositoryRunTest, SignInBrowseDetailsFavouriteAndProgress) {
  store_->start();
  ASSERT_TRUE(waitUntil([&] { return !store_->startupID(); }));
  auto signedIn = testing::finish(
      store_->perform({EmailAction::Password{"izleyici@example.com", "parola-123"}}));
  ASSERT_FALSE(signedIn.error);
  ASSERT_TRUE(store_->session()) << store_->error().value_or("no error");

  // The catalogues load by themselves after the sign-in.
  ASSERT_TRUE(waitUntil([&] {
    return store_->catalogs().size() == 3 && store_->loadingKinds().empty();
  })) << store_->error().value_or("no error");
  EXPECT_FALSE(store_->error());
  for (const auto& [kind, catalog] : store_->catalogs()) {
    EXPECT_FALSE(catalog.items().empty()) << rawValue(kind);
  }
  EXPECT_FALSE(store_->channels().categories("").empty());

  // Every route with a presentation gets one; the live route browses its directory.
  for (const AppRoute route : {AppRoute::home, AppRoute::movies, AppRoute::series}) {
    store_->select(route);
    ASSERT_TRUE(waitUntil([&] {
      const auto found = store_->presentations().find(route);
      return found != store_->presentations().end() &&
             found->second.revision == store_->browseRevision();
    })) << rawValue(route);
    const BrowsePresentation& presentation = store_->presentations().at(route);
    EXPECT_FALSE(presentation.shelves.empty()) << rawValue(route);
  }
  store_->select(AppRoute::live);
  EXPECT_FALSE(store_->liveCategory().empty());

  // The details of a series.
  const CatalogItem series = store_->catalogs().at(MediaKind::series).items().front();
  store_->select(AppRoute::series);
  store_->inspect(series);
  ASSERT_TRUE(waitUntil([&] { return store_->details().has_value() || store_->error(); }));
  ASSERT_TRUE(store_->details()) << store_->error().value_or("");
  EXPECT_EQ(store_->details()->series.id, series.id);
  EXPECT_FALSE(store_->details()->seasons.empty());

  // A favourite, through the service and back into the favourites page.
  store_->toggleFavorite(series);
  ASSERT_TRUE(waitUntil([&] {
    return store_->favoriteWrites().empty() && store_->isFavorite(series);
  })) << store_->error().value_or("");
  store_->select(AppRoute::favorites);
  ASSERT_TRUE(waitUntil([&] { return store_->presentations().contains(AppRoute::favorites); }));
  const auto& shelves = store_->presentations().at(AppRoute::favorites).shelves;
  ASSERT_EQ(shelves.size(), 1u);
  EXPECT_EQ(shelves[0].title, "Diziler");

  // A position saved through the store comes back with the next playback of the film.
  const CatalogItem film = store_->catalogs().at(MediaKind::movie).items().front();
  auto saved = testing::finish(
      store_->saveProgress(film, 600, 3600, store_->viewerRevision(), store_->generation()));
  ASSERT_FALSE(saved.error);
  auto request = testing::finish(repository_->playback(film));
  ASSERT_TRUE(request.value) << "no playback request";
  EXPECT_EQ(request.value->resumeSeconds, 600);
}

}  // namespace
}  // namespace velmora
