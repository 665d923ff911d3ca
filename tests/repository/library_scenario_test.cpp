// One person's evening from the user-interface thread: sign in, load the catalogues, favourite a
// film, play it, save the position; then a second device (another repository on another home)
// sees the favourite and the film in its continue-watching list.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <string>

#include "repository/provider_fixture.h"

namespace velmora {
namespace {

using testing::finish;

class LibraryScenarioTest : public testing::ProviderFixture {
 protected:
  // A second installation: its own folders, vault and defaults, the same service.
  std::unique_ptr<VelmoraRepository> secondDevice(testing::RepositoryParts& parts) {
    RepositoryConfiguration configuration =
        parts.configuration(fake_.api().baseUrl().toString().toStdString());
    configuration.http.extraCACertificatesPEM = fake_.authority().caPem().toStdString();
    configuration.http.exchangeBound = std::chrono::seconds(5);
    configuration.wallClock = clock_;
    return std::make_unique<VelmoraRepository>(std::move(configuration));
  }
};

TEST_F(LibraryScenarioTest, AFilmFavouritedAndPlayedHereContinuesOnAnotherDevice) {
  model_->setAccountEmail(account_, "izleyici@example.com", "Gizli-Parola-1");
  ASSERT_TRUE(finish(repository_->login("izleyici@example.com", "Gizli-Parola-1")).value);

  const auto movies = finish(repository_->catalog(MediaKind::movie));
  const auto series = finish(repository_->catalog(MediaKind::series));
  const auto live = finish(repository_->catalog(MediaKind::live));
  ASSERT_TRUE(movies.value && series.value && live.value) << "catalogues did not load";
  ASSERT_FALSE(movies.value->items().empty());
  const CatalogItem film = movies.value->items().front();

  const auto library = finish(repository_->setFavorite(film, true));
  ASSERT_TRUE(library.value);
  ASSERT_EQ(library.value->favorites.size(), 1u);
  EXPECT_EQ(library.value->favorites[0].key(), film.key());

  const auto request = finish(repository_->playback(film));
  ASSERT_TRUE(request.value);
  EXPECT_EQ(request.value->item.key(), film.key());
  EXPECT_TRUE(request.value->url.starts_with(panelOrigin_ + "/movie/"));
  EXPECT_EQ(request.value->resumeSeconds, 0);

  advance(10);
  ASSERT_FALSE(finish(repository_->saveProgress(request.value->item, 640, 5400)).error);
  const auto held = nlohmann::json::parse(model_->remotePositions(account_).toStdString());
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0]["id"], film.id);
  EXPECT_EQ(held[0]["seconds"], 640.0);

  testing::RepositoryParts otherHome;
  std::unique_ptr<VelmoraRepository> other = secondDevice(otherHome);
  ASSERT_TRUE(finish(other->login("izleyici@example.com", "Gizli-Parola-1")).value);
  const auto recent = finish(other->recentPlayback());
  ASSERT_TRUE(recent.value);
  ASSERT_EQ(recent.value->size(), 1u);
  EXPECT_EQ(recent.value->front().key(), film.key());
  const auto theirs = finish(other->library());
  ASSERT_TRUE(theirs.value);
  ASSERT_EQ(theirs.value->favorites.size(), 1u);
  EXPECT_EQ(theirs.value->favorites[0].key(), film.key());
  // Playing it there resumes where this device stopped.
  const auto resumed = finish(other->playback(film));
  ASSERT_TRUE(resumed.value);
  EXPECT_EQ(resumed.value->resumeSeconds, 640);
  other.reset();
}

}  // namespace
}  // namespace velmora
