// Opening items and the programme guide with its deadlines and in-flight rule.
#include <string>
#include <vector>

#include "app_state/operations_fixture.h"

namespace velmora {
namespace {

using testing::makeEpisode;
using testing::makeKindItem;

const std::string kNetworkFailure = "Bağlantı kurulamadı. Lütfen tekrar dene.";

// Signs in before each test, because inspect() does nothing without a session, as the last test
// here shows.
class DetailsGuideTest : public testing::OperationsFixture {
 protected:
  void SetUp() override {
    OperationsFixture::SetUp();
    signIn();
  }
};

TEST_F(DetailsGuideTest, GuideDeadlinesAndTheInFlightRule) {
  const CatalogItem channel = makeKindItem("l1", MediaKind::live);
  const std::string key = channel.key();
  std::vector<Programme> answer = {Programme{"Haber", 1, 2}};
  bool failing = false;
  // Captures by reference, so changing answer or failing later in the test decides what the next
  // request gets without installing a new handler.
  repository_->onEPG = [&](const CatalogItem&) -> std::vector<Programme> {
    if (failing) throw VelmoraError(VelmoraError::network);
    return answer;
  };
  // Counts guide requests since the test began. The expected numbers below are totals, and an
  // unchanged total means the stored guide was still fresh.
  const auto requests = [&] { return repository_->count("epg"); };

  // A guide with entries is fresh for 300 s.
  store_->inspect(channel);
  settle();
  EXPECT_EQ(requests(), 1u);
  EXPECT_EQ(store_->filmDetails(), channel);
  advance(299);
  store_->inspect(channel);
  settle();
  EXPECT_EQ(requests(), 1u);
  // 299 + 1 = 300 s, so the deadline itself already counts as expired. The answer is emptied
  // before the load so that this second request stores an empty guide.
  advance(1);
  answer.clear();
  run(store_->loadProgrammes(channel, false));
  EXPECT_EQ(requests(), 2u);
  EXPECT_TRUE(store_->programmes().at(key).empty());  // an empty guide is stored too

  // An empty one is asked for again after 60 s; a failure too, keeping the old list.
  advance(59);
  run(store_->loadProgrammes(channel, false));
  EXPECT_EQ(requests(), 2u);
  // 59 + 1 = 60 s after the empty guide. This answer has an entry, so the next wait is 300 s
  // again.
  advance(1);
  answer = {Programme{"Film", 3, 4}};
  run(store_->loadProgrammes(channel, false));
  EXPECT_EQ(requests(), 3u);
  advance(300);
  failing = true;
  run(store_->loadProgrammes(channel, false));
  EXPECT_EQ(requests(), 4u);
  EXPECT_TRUE(store_->programmeFailures().contains(key));
  // The failed request leaves the "Film" entry of the third one in place, next to the failure
  // mark.
  EXPECT_EQ(store_->programmes().at(key).size(), 1u);
  EXPECT_FALSE(store_->error());  // no text for a guide
  advance(59);
  run(store_->loadProgrammes(channel, false));
  EXPECT_EQ(requests(), 4u);
  // The 60 s run from the failed attempt, not from the last guide that arrived.
  advance(1);
  failing = false;
  run(store_->loadProgrammes(channel, false));
  EXPECT_EQ(requests(), 5u);
  // A guide that arrives removes the failure mark for its channel.
  EXPECT_FALSE(store_->programmeFailures().contains(key));

  // Forcing skips the deadline, never a request in flight.
  repository_->holds.hold("epg");
  // The guide from the fifth request is still fresh here, so it is the force flag that lets this
  // one through. It is captured rather than run, because it cannot finish while the hold is in
  // place.
  auto forced = testing::capture(store_->loadProgrammes(channel, true));
  settle();
  EXPECT_EQ(requests(), 6u);
  EXPECT_TRUE(store_->programmeRequests().contains(key));
  // Returns without a request of its own, although the first one is still waiting.
  run(store_->loadProgrammes(channel, true));
  EXPECT_EQ(requests(), 6u);
  repository_->holds.releaseAll();
  settle();
  EXPECT_FALSE(store_->programmeRequests().contains(key));
}

TEST_F(DetailsGuideTest, AGuideArrivingAfterASignOutTouchesNothing) {
  const CatalogItem channel = makeKindItem("l1", MediaKind::live);
  repository_->onEPG = [](const CatalogItem&) { return std::vector{Programme{"Haber", 1, 2}}; };
  repository_->holds.hold("epg");
  store_->inspect(channel);
  settle();
  // The sign-out happens while the guide request is held, so its answer comes back to a store that
  // no longer has the session it was asked for.
  run(store_->signOut());
  repository_->holds.releaseAll();
  settle();
  // The late answer must neither store a guide nor leave its in-flight mark behind.
  EXPECT_TRUE(store_->programmes().empty());
  EXPECT_TRUE(store_->programmeRequests().empty());
}

TEST_F(DetailsGuideTest, OnlyTheNewestFilmInformationIsShown) {
  repository_->holds.hold("movieInformation");
  repository_->onMovieInformation = [](const CatalogItem& item) {
    CatalogItem enriched = item;
    // The text is made from the item's id, so the description shows which answer reached the
    // store.
    enriched.description = "about " + item.id;
    return enriched;
  };
  const CatalogItem a = makeKindItem("a", MediaKind::movie);
  const CatalogItem b = makeKindItem("b", MediaKind::movie);
  store_->inspect(a);
  EXPECT_EQ(store_->filmDetails(), a);  // the plain item at once
  store_->inspect(b);
  // The answers are released in reverse: b, opened last, first, and then a. Taking whichever
  // arrived last would show a.
  ASSERT_TRUE(repository_->holds.release("movieInformation", "b"));
  settle();
  // The release must find a's request still waiting. Otherwise no late answer would arrive and the
  // checks below would prove nothing.
  ASSERT_TRUE(repository_->holds.release("movieInformation", "a"));
  settle();
  ASSERT_TRUE(store_->filmDetails());
  EXPECT_EQ(store_->filmDetails()->id, "b");
  EXPECT_EQ(store_->filmDetails()->description, "about b");
}

TEST_F(DetailsGuideTest, ASeriesDetailReplacesTheOldOneOnlyWhenItArrives) {
  repository_->onSeriesDetail = [](const CatalogItem& series) {
    return SeriesDetail{series, {Season{1, {makeEpisode("e1", series.id)}}}};
  };
  const CatalogItem first = makeKindItem("s1", MediaKind::series);
  const CatalogItem second = makeKindItem("s2", MediaKind::series);
  store_->inspect(first);
  settle();
  ASSERT_TRUE(store_->details());
  repository_->holds.hold("seriesDetail");
  store_->inspect(second);
  settle();
  // The held request for s2 leaves the s1 detail readable until its own answer is there.
  EXPECT_EQ(store_->details()->series.id, "s1");
  repository_->holds.releaseAll();
  settle();
  EXPECT_EQ(store_->details()->series.id, "s2");

  // A failure is shown even when another detail was opened meanwhile.
  repository_->onSeriesDetail = [](const CatalogItem&) -> SeriesDetail {
    throw VelmoraError(VelmoraError::network);
  };
  repository_->holds.hold("seriesDetail");
  store_->inspect(first);
  // An episode needs no request, so the held one for the first series is the single answer still
  // to come, and the error must be from it.
  store_->inspect(makeEpisode("e5", "s9"));
  repository_->holds.releaseAll();
  settle();
  EXPECT_EQ(store_->error(), kNetworkFailure);
  // The failure sets the error but leaves the last detail that arrived.
  EXPECT_EQ(store_->details()->series.id, "s2");
}

TEST_F(DetailsGuideTest, AnEpisodeOpensWithoutARequestAndNothingOpensSignedOut) {
  const CatalogItem episode = makeEpisode("e1", "s1");
  // Signing in has its own repository calls, so the total is compared with this starting value
  // instead of zero.
  const std::size_t calls = repository_->calls.size();
  store_->inspect(episode);
  settle();
  EXPECT_EQ(store_->filmDetails(), episode);
  EXPECT_EQ(repository_->calls.size(), calls);

  run(store_->signOut());
  // Read after the sign-out, so that a change made by signing out is not taken for one made by
  // inspect().
  const UUID inspection = store_->inspection();
  store_->inspect(makeKindItem("m1", MediaKind::movie));
  store_->inspect(makeKindItem("l1", MediaKind::live));
  settle();
  EXPECT_FALSE(store_->filmDetails());
  // An unchanged value shows that inspect() gave up before it began an inspection, not merely that
  // no answer came.
  EXPECT_EQ(store_->inspection(), inspection);
  EXPECT_EQ(repository_->count("movieInformation") + repository_->count("epg"), 0u);
}

}  // namespace
}  // namespace velmora
