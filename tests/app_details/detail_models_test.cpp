// The detail sheets' models over the real store: the series sheet's seasons, episode rows,
// watched marks and play, and the channel sheet's guide states.
#include <string>
#include <vector>

#include "app/details/film_details_model.h"
#include "app/details/series_details_model.h"
#include "app_state/operations_fixture.h"

namespace velmora {
namespace {

using testing::makeKindItem;

// Drives SeriesDetailsModel and FilmDetailsModel through a store whose repository answers with
// lambdas the tests install. The fixture's set-up installs the playback answer, which records the
// played id and the store's active episodes at that moment. A test then signs in, attaches a model
// to the store and changes the store's details; the model follows, and its own actions (play,
// retry, close) go back through the store. Detail changes are checked straight after the call,
// while anything that waits on the repository is awaited with waitUntil.
Season season(std::int64_t number, std::vector<std::string> ids) {
  Season made;
  made.number = number;
  for (const std::string& id : ids) {
    CatalogItem episode = makeKindItem(id, MediaKind::episode, "Bölüm " + id);
    episode.seriesID = "s1";
    episode.season = number;
    made.episodes.push_back(episode);
  }
  return made;
}

class DetailModelsTest : public testing::OperationsFixture {
 protected:
  void SetUp() override {
    OperationsFixture::SetUp();
    repository_->onPlayback = [this](const CatalogItem& item) {
      played_.push_back(item.id);
      // Handed over before the stream was asked for.
      activeWhenPlayed_ = testing::itemIDs(store_->activeEpisodes());
      return testing::makeRequest(item, "https://stream.example/1", 900'000'000);
    };
  }

  // Ids are listed in row order, so a comparison checks the order of the episodes as well as which
  // ones are there.
  std::vector<std::string> rows(const EpisodeListModel& model) const {
    std::vector<std::string> out;
    for (int row = 0; row < model.count(); ++row) out.push_back(model.itemAt(row)->id);
    return out;
  }
  bool watched(const EpisodeListModel& model, int row) const {
    return model.data(model.index(row), EpisodeListModel::WatchedRole).toBool();
  }

  std::vector<std::string> played_;
  std::vector<std::string> activeWhenPlayed_;
};

TEST_F(DetailModelsTest, SeriesSeasonsEpisodesWatchedMarksAndThePlayOfAnEpisode) {
  PersonalLibrary library;
  library.watchedEpisodeKeys.insert("episode:s1:e3");
  // The lambda holds its own copy of the library, so a later insert reaches the store only after
  // the handler is installed again and the library refreshed.
  repository_->onLibrary = [library] { return library; };
  signIn();
  SeriesDetailsModel model;
  model.setStore(store_.get());
  EXPECT_FALSE(model.shown());

  SeriesDetail detail;
  detail.series = makeKindItem("s1", MediaKind::series, "Kıyı Evi");
  detail.seasons = {season(1, {"e1", "e2"}), season(2, {"e3", "e4", "e5"})};
  store_->setDetails(detail);
  ASSERT_TRUE(model.shown());
  EXPECT_EQ(model.title(), "Kıyı Evi");
  EXPECT_EQ(model.informationLine(), "2 sezon  ·  5 bölüm");
  EXPECT_EQ(model.seasonLabels(), (QStringList{"1. sezon", "2. sezon"}));
  EXPECT_EQ(model.season(), 1);
  EXPECT_EQ(rows(*model.episodes()), (std::vector<std::string>{"e1", "e2"}));

  // The index is a position, while season() gives the number of the season found there: position 1
  // holds season number 2.
  model.setSeasonIndex(1);
  EXPECT_EQ(model.season(), 2);
  EXPECT_EQ(rows(*model.episodes()), (std::vector<std::string>{"e3", "e4", "e5"}));
  EXPECT_TRUE(watched(*model.episodes(), 0));
  EXPECT_FALSE(watched(*model.episodes(), 1));
  EXPECT_EQ(model.informationLine(), "2 sezon  ·  5 bölüm") << "the facts do not follow the season";

  // A mark the store adds while the sheet is open shows at once.
  library.watchedEpisodeKeys.insert("episode:s1:e4");
  repository_->onLibrary = [library] { return library; };
  run(store_->refreshLibrary(true));
  ASSERT_TRUE(waitUntil([&] { return watched(*model.episodes(), 1); }));

  // A refreshed detail of the same series keeps the season; another series starts at its first.
  detail.seasons[1].episodes.pop_back();
  store_->setDetails(detail);
  EXPECT_EQ(model.season(), 2);
  EXPECT_EQ(rows(*model.episodes()), (std::vector<std::string>{"e3", "e4"}));

  // An episode of season 2 plays with every episode of the series handed over first.
  model.playEpisode(1);
  ASSERT_TRUE(waitUntil([&] { return !played_.empty(); }));
  EXPECT_EQ(played_, (std::vector<std::string>{"e4"}));
  EXPECT_EQ(activeWhenPlayed_, (std::vector<std::string>{"e1", "e2", "e3", "e4"}));

  SeriesDetail other;
  other.series = makeKindItem("s2", MediaKind::series);
  // Numbers that start at 3 tell the first season's own number apart from its position or a fixed
  // 1.
  other.seasons = {season(3, {"x1"}), season(4, {})};
  store_->setDetails(other);
  EXPECT_EQ(model.season(), 3);
  model.setSeasonIndex(1);
  EXPECT_EQ(model.episodes()->count(), 0) << "a season without episodes lists none";

  model.close();
  EXPECT_FALSE(store_->details());
  EXPECT_FALSE(model.shown());
}

TEST_F(DetailModelsTest, TheChannelGuideLoadsFailsWinsOverAnOlderListAndRetries) {
  int calls = 0;
  bool failing = false;
  // Both locals are captured by reference, so flipping `failing` later changes the next answer
  // without installing a new handler.
  repository_->onEPG = [&](const CatalogItem&) -> std::vector<Programme> {
    ++calls;
    if (failing) throw VelmoraError(VelmoraError::network);
    return {Programme{"Haberler", 800'000'000, 800'003'600}};
  };
  signIn();
  FilmDetailsModel model;
  model.setStore(store_.get());
  const CatalogItem channel = makeKindItem("c1", MediaKind::live, "TRT 1");

  // Holding the guide request keeps it pending, so "loading" can be checked without a race.
  // Holding is stopped before the release so that the later retries are not held as well.
  repository_->holds.hold("epg");
  store_->inspect(channel);
  EXPECT_EQ(model.section(), "Canlı TV");
  EXPECT_EQ(model.sectionIcon(), "dot.radiowaves.left.and.right");
  EXPECT_EQ(model.playText(), "Canlı izle");
  EXPECT_EQ(model.guideState(), "loading");
  repository_->holds.stopHolding("epg");
  ASSERT_TRUE(repository_->holds.release("epg", "c1"));
  ASSERT_TRUE(waitUntil([&] { return model.guideState() == "rows"; }));
  EXPECT_EQ(model.programmes()->count(), 1);

  // A failed forced reload wins over the list held before; a retry that succeeds clears it.
  failing = true;
  model.retryGuide();
  ASSERT_TRUE(waitUntil([&] { return model.guideState() == "failed"; }));
  EXPECT_EQ(model.programmes()->count(), 0);
  failing = false;
  model.retryGuide();
  ASSERT_TRUE(waitUntil([&] { return model.guideState() == "rows"; }));
  // The first load, the failed reload and the good retry make three calls: neither retry was
  // answered from a list already held.
  EXPECT_EQ(calls, 3);

  // Films and episodes have no guide.
  CatalogItem episode = makeKindItem("e1", MediaKind::episode);
  episode.season = 2;
  episode.episode = 5;
  episode.releaseYear = 2020;
  store_->inspect(episode);
  EXPECT_EQ(model.guideState(), "");
  EXPECT_EQ(model.section(), "Bölüm");
  // Season and episode form one fact with a single-spaced dot inside it; the wider dot separates
  // it from the year.
  EXPECT_EQ(model.informationLine(), "2. sezon · 5. bölüm  ·  2020");
  model.close();
  EXPECT_FALSE(store_->filmDetails());
}

}  // namespace
}  // namespace velmora
