// Series details and film information against the fake panel: the tiers of each, what a stored
// entry must match, the 24 details held in memory, and how "info" completes a film.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "repository/catalog_fixture.h"

namespace velmora {
namespace {

using nlohmann::json;
using testing::finish;

// The helpers run the actor's coroutines on its executor and wait for the result. A series detail
// is looked for in memory, then on disk, then at the panel; the tests plant entries in one tier
// and count panel requests to see which tier answered.
class ItemDetailsTest : public testing::CatalogFixture {
 protected:
  testing::Outcome<SeriesDetail> detail(CatalogItem series) {
    // The item is moved into the closure, and the closure is handed to the executor, because a
    // coroutine lambda reads its captures from the closure object for as long as it runs.
    auto call = [this, series = std::move(series)]() -> QCoro::Task<SeriesDetail> {
      co_return co_await repository_->actor().seriesDetail(series);
    };
    return finish(repository_->executor().run(std::move(call)));
  }
  testing::Outcome<CatalogItem> information(CatalogItem film) {
    auto call = [this, film = std::move(film)]() -> QCoro::Task<CatalogItem> {
      co_return co_await repository_->actor().movieInformation(film);
    };
    return finish(repository_->executor().run(std::move(call)));
  }

  CatalogItem series(const std::string& id) const {
    CatalogItem s = item(id, MediaKind::series);
    s.extension.clear();
    return s;
  }

  // A detail of `id` as the panel would give it, with one episode.
  SeriesDetail storedDetail(const std::string& id) const {
    // The episode must name this series and scope or the stored entry is not accepted. Having just
    // one episode also tells a stored detail from the panel's, which has six for series 3001.
    CatalogItem episode = item("7" + id, MediaKind::episode);
    episode.seriesID = id;
    return SeriesDetail{series(id), {Season{1, {episode}}}};
  }

  // The held details belong to the actor, so they are read through it and not from the test's
  // thread.
  std::size_t heldDetails() {
    return actorValue([](RepositoryActor& a) { return CatalogAreaProbe::heldDetails(a); });
  }
  bool holdsDetail(const std::string& id) {
    return actorValue([&](RepositoryActor& a) { return CatalogAreaProbe::holdsDetail(a, id); });
  }

  // 24 details in memory, "h1" saved earliest.
  void holdTwentyFourDetails() {
    auto plant = [this] {
      for (int i = 1; i <= 24; ++i) {
        const std::string id = "h" + std::to_string(i);
        // The ages run from 2,999 seconds for "h1" down to 2,976 for "h24": all well within six
        // hours, each a second apart, so the order of eviction is certain.
        CatalogAreaProbe::plantDetail(repository_->actor(), storedDetail(id), now() - 3'000 + i);
      }
    };
    onActor(std::move(plant));
  }
};

// Requests that cannot be right must end before they cost a detail request, whatever the cache
// holds.
TEST_F(ItemDetailsTest, WrongKindsAndSeriesOutsideTheCatalogueAreRefused) {
  EXPECT_EQ(velmoraCase(detail(item("3001", MediaKind::movie))), VelmoraError::invalidData);
  EXPECT_EQ(velmoraCase(information(series("3001"))), VelmoraError::invalidData);
  // The kind is checked before anything else, so not even a catalogue was requested.
  EXPECT_EQ(fake_.panel().requestCount(), 0);
  // A stored detail does not help a series the catalogue no longer lists.
  cache().write(storedDetail("9999"), scope_, "series-9999", provider_.expiresAt, now() - 60);
  EXPECT_EQ(velmoraCase(detail(series("9999"))), VelmoraError::invalidData);
  // Only detail requests are counted here, because finding out that the series is not listed may
  // itself need the catalogue from the panel.
  EXPECT_EQ(panelCount("get_series_info"), 0);
}

TEST_F(ItemDetailsTest, AStoredDetailIsUsedOnlyWhenItIsThisSeriesOfThisSource) {
  struct Case {
    const char* name;
    // Changes one field of an otherwise valid detail, so each row shows the effect of a single
    // mismatch. The first row changes nothing and proves that the entry would be used.
    std::function<void(SeriesDetail&)> spoil;
    bool used;
  };
  const std::vector<Case> cases = {
      {"as stored", [](SeriesDetail&) {}, true},
      {"an episode of another source",
       [](SeriesDetail& d) { d.seasons[0].episodes[0].scope = "someone-else:v1"; }, false},
      {"an episode of another series",
       [](SeriesDetail& d) { d.seasons[0].episodes[0].seriesID = "3002"; }, false},
      {"an entry that is no episode",
       [](SeriesDetail& d) { d.seasons[0].episodes[0].kind = MediaKind::movie; }, false},
      {"another series", [this](SeriesDetail& d) { d.series = series("3002"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the detail of the previous row would answer from memory and the entry on disk
    // would not be read at all.
    auto forget = [this] { CatalogAreaProbe::forgetDetails(repository_->actor()); };
    onActor(std::move(forget));
    fake_.panel().clearRequests();
    SeriesDetail stored = storedDetail("3001");
    c.spoil(stored);
    // Replaces what an earlier row left on disk, including a detail the panel had just supplied.
    // At 60 seconds old it is fresh, so only its content can rule it out.
    cache().write(stored, scope_, "series-3001", provider_.expiresAt, now() - 60);
    const auto outcome = detail(series("3001"));
    ASSERT_TRUE(outcome.value);
    EXPECT_EQ(panelCount("get_series_info"), c.used ? 0 : 1);
    if (c.used) {
      EXPECT_EQ(*outcome.value, stored);
    } else {
      // An unsuitable entry is not an error for the caller: the panel is asked and its full detail
      // returned.
      EXPECT_EQ(outcome.value->episodes().size(), 6u);
    }
  }
}

TEST_F(ItemDetailsTest, AFreshStoredDetailServesFromMemoryUntilSixHoursAfterItWasSaved) {
  const SeriesDetail stored = storedDetail("3001");
  cache().write(stored, scope_, "series-3001", provider_.expiresAt, now() - 3'600);
  // This read brings the entry into memory together with its original save time, so the hour
  // already passed still counts.
  ASSERT_EQ(detail(series("3001")).value, stored);
  // The envelope is gone from disk, the memory tier still answers for the remaining five hours.
  std::filesystem::remove(cache().entryPath(scope_, "series-3001"));
  // The age is now 3,600 + 17,999 = 21,599 seconds, the last second in which the detail is fresh.
  advance(5 * 3'600 - 1);
  ASSERT_EQ(detail(series("3001")).value, stored);
  EXPECT_EQ(panelCount("get_series_info"), 0);
  // At exactly 21,600 seconds it is too old, and as its file is gone the panel is the only source
  // left.
  advance(1);
  const auto fetched = detail(series("3001"));
  ASSERT_TRUE(fetched.value);
  EXPECT_NE(*fetched.value, stored);
  EXPECT_EQ(panelCount("get_series_info"), 1);
  // What was fetched is on disk now.
  const auto written =
      cache().read<SeriesDetail>(scope_, "series-3001", provider_.expiresAt, now());
  ASSERT_TRUE(written);
  EXPECT_EQ(written->value, *fetched.value);
}

// The first detail is saved at the present time, and after the step back its age is minus 3,600
// seconds. A test for "younger than six hours" alone would accept that, so a negative age has to
// be refused, in memory and on disk alike.
TEST_F(ItemDetailsTest, ADetailSavedInTheFutureIsNeverFresh) {
  ASSERT_TRUE(detail(series("3001")).value);
  advance(-3'600);  // the clock stepped back an hour
  ASSERT_TRUE(detail(series("3001")).value);
  EXPECT_EQ(panelCount("get_series_info"), 2);
}

TEST_F(ItemDetailsTest, MemoryHoldsTwentyFourDetailsAfterAFetchAndAfterADiskTakeOver) {
  holdTwentyFourDetails();
  // The fetched detail is saved now and is the twenty-fifth, so the one saved earliest, "h1", has
  // to go.
  ASSERT_TRUE(detail(series("3001")).value);
  EXPECT_EQ(heldDetails(), 24u);
  EXPECT_FALSE(holdsDetail("h1"));
  EXPECT_TRUE(holdsDetail("3001"));

  // Taken over from disk, the detail keeps its save time of a minute ago. That is still newer than
  // the planted ones, so the next to go is "h2".
  cache().write(storedDetail("3002"), scope_, "series-3002", provider_.expiresAt, now() - 60);
  ASSERT_TRUE(detail(series("3002")).value);
  EXPECT_EQ(heldDetails(), 24u);
  EXPECT_FALSE(holdsDetail("h2"));
  EXPECT_TRUE(holdsDetail("3002"));
}

TEST_F(ItemDetailsTest, ADiskTakeOverOlderThanEveryHeldDetailEvictsNoneOfThem) {
  holdTwentyFourDetails();  // saved 50 minutes ago and later
  // Four hours is older than the 50 minutes of "h1" but within the six hours, so the entry is good
  // enough to serve.
  cache().write(storedDetail("3002"), scope_, "series-3002", provider_.expiresAt,
                now() - 4 * 3'600);
  const auto served = detail(series("3002"));
  ASSERT_TRUE(served.value);
  EXPECT_EQ(*served.value, storedDetail("3002"));
  EXPECT_EQ(panelCount("get_series_info"), 0);
  EXPECT_EQ(heldDetails(), 24u);
  for (int i = 1; i <= 24; ++i) EXPECT_TRUE(holdsDetail("h" + std::to_string(i))) << i;
  // Of the twenty-five the newcomer is the earliest saved, so it is the one dropped. The caller
  // still gets it; it is just not held.
  EXPECT_FALSE(holdsDetail("3002"));
}

TEST_F(ItemDetailsTest, AForbiddenDetailEndsTheSourceWhileForbiddenFilmInformationDoesNot) {
  const auto films = load(MediaKind::movie);
  ASSERT_TRUE(films.value && !films.value->items().empty());
  const CatalogItem film = films.value->items().front();

  // A refusal for one film says nothing about the access as a whole, so it stays an ordinary
  // network error and the provider remains.
  panel_->failNext("get_vod_info", 403);
  EXPECT_EQ(velmoraCase(information(film)), VelmoraError::network);
  EXPECT_TRUE(actorValue([](RepositoryActor& a) { return a.currentProvider().has_value(); }));

  // This half comes last because it ends the provider session, without which the film request
  // could not be made.
  panel_->failNext("get_series_info", 403);
  EXPECT_EQ(velmoraCase(detail(series("3001"))), VelmoraError::accessExpired);
  EXPECT_FALSE(actorValue([](RepositoryActor& a) { return a.currentProvider().has_value(); }));
}

// Each row gives the listing's rating and description, the "info" the panel answers with, and what
// the film must look like afterwards. A rating may be replaced under a rule; a description is only
// filled in when the listing has none.
TEST_F(ItemDetailsTest, FilmInformationCompletesRatingAndDescriptionByItsRules) {
  struct Case {
    const char* name;
    std::optional<ContentRating> rating;
    std::string description;
    json info;
    std::optional<ContentRating> expectedRating;
    std::string expectedDescription;
  };
  const ContentRating imdb{8.1, true};
  // An IMDb rating yields only to another IMDb rating. For the description, "plot" comes first and
  // hides "description" whenever it is present: with the number 5 as plot, the text "x" is not
  // used. Cleaning turns tabs and runs of blanks into one blank and removes control characters,
  // and a text over the limit is dropped, not cut.
  const std::vector<Case> cases = {
      {"an IMDb rating stays against another kind", imdb, "", {{"rating", "6"}}, imdb, ""},
      {"an IMDb rating gives way to a newer one",
       imdb,
       "",
       {{"imdb_rating", "7.0"}},
       ContentRating{7.0, true},
       ""},
      {"a rating where there was none",
       std::nullopt,
       "",
       {{"rating", "6"}},
       ContentRating{6.0, false},
       ""},
      {"no rating in info keeps the listing's", imdb, "", json::object(), imdb, ""},
      {"the listing's description stays",
       std::nullopt,
       "Kendi özeti",
       {{"plot", "Başka"}},
       std::nullopt,
       "Kendi özeti"},
      {"the plot, cleaned",
       std::nullopt,
       "",
       {{"plot", " Bir\tfilm  \u0001özeti "}},
       std::nullopt,
       "Bir film özeti"},
      {"the description when there is no plot",
       std::nullopt,
       "",
       {{"description", "Açıklama"}},
       std::nullopt,
       "Açıklama"},
      {"a plot that is no text",
       std::nullopt,
       "",
       {{"plot", 5}, {"description", "x"}},
       std::nullopt,
       ""},
      {"a plot over 8192 characters",
       std::nullopt,
       "",
       {{"plot", std::string(8'193, 'a')}},
       std::nullopt,
       ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets its own id, from 701 on. Film information is kept on disk for six hours, so
    // with one id the second row would be answered by the first row's entry.
    CatalogItem film = item(std::to_string(700 + ++n), MediaKind::movie);
    film.rating = c.rating;
    film.description = c.description;
    auto plant = [this, film] {
      CatalogAreaProbe::plant(repository_->actor(), Catalog(MediaKind::movie, {film}), now());
    };
    onActor(std::move(plant));
    // An empty "movie_data" leaves "info" as the only part that can complete the film.
    panel_->failNext("get_vod_info",
                     fake::ScriptedReply::json(QByteArray::fromStdString(
                         json{{"info", c.info}, {"movie_data", json::object()}}.dump())));
    const auto outcome = information(film);
    ASSERT_TRUE(outcome.value);
    // Presence is compared first, because the values can be compared only when both ratings exist.
    EXPECT_EQ(outcome.value->rating.has_value(), c.expectedRating.has_value());
    if (outcome.value->rating && c.expectedRating) {
      EXPECT_DOUBLE_EQ(outcome.value->rating->value, c.expectedRating->value);
      EXPECT_EQ(outcome.value->rating->isIMDb, c.expectedRating->isIMDb);
    }
    EXPECT_EQ(outcome.value->description, c.expectedDescription);
  }
}

TEST_F(ItemDetailsTest, FilmInformationIsKeptOnDiskForSixHours) {
  const auto films = load(MediaKind::movie);
  ASSERT_TRUE(films.value && !films.value->items().empty());
  const CatalogItem film = films.value->items().front();
  const auto first = information(film);
  ASSERT_TRUE(first.value);
  EXPECT_FALSE(first.value->description.empty());
  // One second short of six hours, so the answer must be the stored one and the count of requests
  // stays at 1.
  advance(21'599);
  EXPECT_EQ(information(film).value, first.value);
  EXPECT_EQ(panelCount("get_vod_info"), 1);
  // Now exactly 21,600 seconds have passed; the limit itself is already too old, as it is for
  // series details.
  advance(1);
  ASSERT_TRUE(information(film).value);
  EXPECT_EQ(panelCount("get_vod_info"), 2);
}

}  // namespace
}  // namespace velmora
