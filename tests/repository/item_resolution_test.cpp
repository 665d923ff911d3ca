// Item resolution against the fake panel: a held item replaced by the current catalogue's
// version (the canonical channel, the film listing that absorbed an id, the episode as its
// series lists it), or refused.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "repository/catalog_fixture.h"

namespace velmora {
namespace {

using testing::finish;

class ItemResolutionTest : public testing::CatalogFixture {
 protected:
  testing::Outcome<CatalogItem> resolve(CatalogItem item) {
    auto call = [this, item = std::move(item)]() -> QCoro::Task<CatalogItem> {
      co_return co_await repository_->actor().resolvedItem(item);
    };
    return finish(repository_->executor().run(std::move(call)));
  }

  CatalogItem episodeItem(std::string id, std::string seriesID) const {
    CatalogItem episode = item(std::move(id), MediaKind::episode);
    episode.seriesID = std::move(seriesID);
    return episode;
  }
};

TEST_F(ItemResolutionTest, ItemsThatFailTheReferenceCheckLoadNothing) {
  struct Case {
    const char* name;
    CatalogItem item;
  };
  CatalogItem foreign = item("1", MediaKind::movie);
  foreign.scope = "someone-else:v1";
  CatalogItem badID = item("01", MediaKind::live);
  CatalogItem seriesOnMovie = item("5", MediaKind::movie);
  seriesOnMovie.seriesID = "7";
  CatalogItem badExtension = item("5", MediaKind::movie);
  badExtension.extension = "exe";
  const std::vector<Case> cases = {
      {"another source", foreign},
      {"an id that is no panel identifier", badID},
      {"a series id on a film", seriesOnMovie},
      {"an unplayable extension", badExtension},
      {"an episode without its series", episodeItem("50000", "")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(velmoraCase(resolve(c.item)), VelmoraError::invalidData);
  }
  EXPECT_EQ(fake_.panel().requestCount(), 0);
}

TEST_F(ItemResolutionTest, ALiveStreamResolvesToItsGroupsCanonicalChannel) {
  ASSERT_TRUE(load(MediaKind::live).value);
  // A stream that joined a group under another stream's id (a backup, another quality).
  const auto member = actorValue([](RepositoryActor& a) {
    std::optional<std::pair<std::string, std::string>> found;
    for (const auto& [id, canonical] : a.catalogArea().liveProjection()->canonicalByID()) {
      if (id != canonical) found.emplace(id, canonical);
    }
    return found;
  });
  ASSERT_TRUE(member) << "the generated line-up has duplicate streams";
  const auto outcome = resolve(item(member->first, MediaKind::live));
  ASSERT_TRUE(outcome.value);
  EXPECT_EQ(outcome.value->id, member->second);
  EXPECT_EQ(outcome.value->kind, MediaKind::live);
  // An id the line-up does not know is refused.
  EXPECT_EQ(velmoraCase(resolve(item("999999999", MediaKind::live))), VelmoraError::invalidData);
}

TEST_F(ItemResolutionTest, AFilmIdKeptOnlyAsAnAliasResolvesToTheListingThatHoldsIt) {
  const auto films = load(MediaKind::movie);
  ASSERT_TRUE(films.value);
  std::optional<std::pair<std::string, CatalogItem>> alias;
  for (const CatalogItem& film : films.value->items()) {
    if (film.movieAliases && !film.movieAliases->empty()) {
      alias.emplace(film.movieAliases->begin()->first, film);
      break;
    }
  }
  ASSERT_TRUE(alias) << "the generated films have merged duplicate listings";
  const auto outcome = resolve(item(alias->first, MediaKind::movie));
  ASSERT_TRUE(outcome.value);
  EXPECT_EQ(*outcome.value, alias->second);
  // The listing's own id resolves to itself.
  EXPECT_EQ(resolve(item(alias->second.id, MediaKind::movie)).value, alias->second);
}

TEST_F(ItemResolutionTest, AnEpisodeIsWhatItsSeriesDetailsListNow) {
  const auto listed = resolve(episodeItem("50001", "3001"));
  ASSERT_TRUE(listed.value);
  EXPECT_EQ(listed.value->id, "50001");
  EXPECT_EQ(listed.value->seriesID, "3001");
  EXPECT_EQ(listed.value->kind, MediaKind::episode);
  EXPECT_FALSE(listed.value->title.empty());
  // The lookup asked for the series by its id alone.
  const auto info = panelRequests("get_series_info");
  ASSERT_EQ(info.size(), 1);
  EXPECT_EQ(info.front().queryValue("series_id"), "3001");

  EXPECT_EQ(velmoraCase(resolve(episodeItem("59999", "3001"))), VelmoraError::invalidData);
  // A series the catalogue no longer has.
  EXPECT_EQ(velmoraCase(resolve(episodeItem("50001", "9999"))), VelmoraError::invalidData);
}

}  // namespace
}  // namespace velmora
