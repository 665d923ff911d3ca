// The search sheet's decisions on virtual time: the pause, the suggestions, Return with and
// without results, the highlighted row, the narrowing by category and country, and one
// "search" event per query whichever of results, a play or leaving comes first.
#include <string>
#include <vector>

#include "app/search/search_view_model.h"
#include "app_state/operations_fixture.h"

namespace velmora {
namespace {

using testing::makeKindItem;

// Runs the search model against a store with a scripted catalogue and a clock the tests advance by
// hand. A test hands its items to open(), which signs in and waits for the first suggestions, then
// types with search(), which lets the pause pass and waits for the results. Plays are recorded in
// played_ and analytics events in events_, so the tests can check what a query, Return or leaving
// the sheet caused. Since a model result can arrive late, a check that nothing happened comes
// after a short waitFor.
class SearchViewModelTest : public testing::OperationsFixture {
 protected:
  void SetUp() override {
    OperationsFixture::SetUp();
    // The answer is built from items_ at the time of the call, so items_ has to be filled before
    // signing in loads the catalogues.
    repository_->onCatalog = [this](MediaKind kind, bool) {
      std::vector<CatalogItem> items;
      for (const CatalogItem& item : items_) {
        if (item.kind == kind) items.push_back(item);
      }
      return Catalog(kind, std::move(items));
    };
    repository_->onPlayback = [this](const CatalogItem& item) {
      played_.push_back(item.id);
      return testing::makeRequest(item, "https://stream.example/1", 900'000'000);
    };
  }

  void TearDown() override {
    // The model was given a plain pointer to the store and callbacks into this fixture, so it goes
    // before the base fixture is taken down.
    model_.reset();
    OperationsFixture::TearDown();
  }

  // Signs in over `items` and opens the sheet; the suggestions arrive without a pause.
  void open(std::vector<CatalogItem> items) {
    items_ = std::move(items);
    signIn();
    model_ = std::make_unique<SearchViewModel>();
    // The epoch and the consent are read through `this` at each call, so a test can flip enabled_
    // after the model is built and have it count.
    model_->setAnalytics({[this] { return epoch_; }, [this] { return enabled_; },
                          [this](const AnalyticsParameters& parameters) {
                            events_.push_back(parameters);
                          }});
    model_->setStore(store_.get());
    store_->setShowSearch(true);
    model_->open();
    ASSERT_TRUE(waitUntil([&] { return model_->resolved(); }));
  }

  // Types a query and lets the pause pass, so its results arrive.
  void search(const QString& query) {
    model_->setQuery(query);
    advance(SearchViewModel::kPauseSeconds);
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // and its own checks fail too.
    ASSERT_TRUE(waitUntil([&] { return model_->resolved(); }));
  }

  // An unresolved query gives an empty list, so results of an older query can't pass for the
  // current ones. Empty alone therefore doesn't prove that nothing matched.
  std::vector<std::string> shown() const {
    return model_->resolved() ? testing::itemIDs(model_->matches()) : std::vector<std::string>{};
  }

  // Throws when the event or the parameter is missing, or when the count is not a 64-bit integer,
  // which fails the test.
  std::int64_t resultCount(std::size_t event) const {
    return std::get<std::int64_t>(events_.at(event).at("result_count"));
  }

  std::vector<CatalogItem> items_;
  std::unique_ptr<SearchViewModel> model_;
  std::vector<std::string> played_;
  std::vector<AnalyticsParameters> events_;
  std::int64_t epoch_ = 2;
  bool enabled_ = true;
};

// Ids start at m0 in every call, so lists from two calls can share one catalogue only after one of
// them is given other ids.
std::vector<CatalogItem> films(std::size_t count, const std::string& title) {
  std::vector<CatalogItem> items;
  for (std::size_t i = 0; i < count; ++i) {
    items.push_back(makeKindItem("m" + std::to_string(i), MediaKind::movie,
                                 title + " " + std::to_string(i)));
  }
  return items;
}

TEST_F(SearchViewModelTest, WithoutQueryFiveSuggestionsShowAtOnceAndBlanksAreNoQuery) {
  open(films(8, "Gece"));
  // Five of the eight films are suggested, in catalogue order.
  EXPECT_EQ(shown(), (std::vector<std::string>{"m0", "m1", "m2", "m3", "m4"}));
  EXPECT_EQ(model_->phase(), "results");
  EXPECT_EQ(model_->countText(), "");
  EXPECT_EQ(model_->routeTitle(), "Ana Sayfa");

  // Spaces change the key but are no query: no pause, suggestions, no count and no event.
  model_->setQuery("   ");
  ASSERT_TRUE(waitUntil([&] { return model_->resolved(); }));
  EXPECT_FALSE(model_->hasQuery());
  EXPECT_EQ(shown().size(), 5u);
  EXPECT_EQ(model_->countText(), "");
  model_->leave();
  waitFor(30);
  EXPECT_TRUE(events_.empty());
}

TEST_F(SearchViewModelTest, AQueryWaitsThePauseThenShowsEveryMatchWithItsCount) {
  // Only the 1,250 "Uzun Gece" titles contain the query; the 30 "Sabah" films show that the count
  // is of matches and not of the catalogue.
  std::vector<CatalogItem> items = films(1'250, "Uzun Gece");
  for (const CatalogItem& other : films(30, "Sabah")) {
    CatalogItem item = other;
    item.id = "s" + item.id;
    items.push_back(item);
  }
  open(items);

  model_->setQuery("gece");
  EXPECT_EQ(model_->phase(), "searching");
  // Stops a hundredth of a second short of the pause; the later advance of 0.01 completes it. The
  // wait in between gives a search that started too early the time to show itself.
  advance(SearchViewModel::kPauseSeconds - 0.01);
  waitFor(30);
  EXPECT_FALSE(model_->resolved()) << "the pause is not over";
  EXPECT_EQ(model_->phase(), "searching");
  advance(0.01);
  ASSERT_TRUE(waitUntil([&] { return model_->resolved(); }));
  EXPECT_EQ(model_->matches().size(), 1'250u) << "results are not capped";
  EXPECT_EQ(model_->results()->count(), 1'250);
  // The count is grouped the Turkish way, with a point for the thousands.
  EXPECT_EQ(model_->countText(), "1.250 sonuç");
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(resultCount(0), 1'250);
  EXPECT_EQ(std::get<std::int64_t>(events_[0].at("query_length")), 4);

  // A keystroke restarts the pause: the older results are not shown meanwhile.
  model_->setQuery("gecex");
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(model_->phase(), "searching");
  advance(SearchViewModel::kPauseSeconds);
  ASSERT_TRUE(waitUntil([&] { return model_->resolved(); }));
  EXPECT_EQ(model_->phase(), "noResults");
  EXPECT_EQ(model_->countText(), "0 sonuç");
}

TEST_F(SearchViewModelTest, ReturnWhileSearchingPlaysTheFirstResultOnceItArrivesOrNothing) {
  open(films(3, "Yol"));
  model_->setQuery("yol 1");
  // Return comes before there are results, so nothing plays yet; the submit is kept for this
  // query.
  model_->submit();
  EXPECT_TRUE(played_.empty());
  search("yol 1");  // the same key: the pending submit is its
  ASSERT_TRUE(waitUntil([&] { return !played_.empty(); }));
  // Of "Yol 0", "Yol 1" and "Yol 2" only the second matches, so m1 can't be confused with the
  // first row of the catalogue.
  EXPECT_EQ(played_, (std::vector<std::string>{"m1"}));
  EXPECT_FALSE(store_->showSearch());

  store_->setShowSearch(true);
  model_->open();
  ASSERT_TRUE(waitUntil([&] { return model_->resolved(); }));
  model_->setQuery("hiçbiri");
  model_->submit();
  search("hiçbiri");
  waitFor(30);
  EXPECT_EQ(played_.size(), 1u) << "a search that finds nothing plays nothing";
  EXPECT_EQ(model_->phase(), "noResults");
  EXPECT_TRUE(store_->showSearch());
}

TEST_F(SearchViewModelTest, ReturnPlaysTheHighlightedRowOrTheFirstAndTypingClearsTheHighlight) {
  open(films(4, "Deniz"));
  search("deniz");
  model_->setSelectedRow(2);
  EXPECT_EQ(model_->selectedKey(), "movie::m2");

  // One trailing blank is enough to count as a new query, although it finds the same films.
  model_->setQuery("deniz ");
  EXPECT_FALSE(model_->selectedKey()) << "a new query clears the highlighted row";
  EXPECT_EQ(model_->selectedRow(), -1);
  search("deniz ");
  model_->setSelectedRow(3);
  model_->submit();
  ASSERT_TRUE(waitUntil([&] { return !played_.empty(); }));
  EXPECT_EQ(played_, (std::vector<std::string>{"m3"}));

  store_->setShowSearch(true);
  model_->open();
  search("deniz");
  // No row is highlighted after the new search, so Return falls back to the first result.
  model_->submit();
  ASSERT_TRUE(waitUntil([&] { return played_.size() == 2; }));
  EXPECT_EQ(played_.back(), "m0");
}

TEST_F(SearchViewModelTest, ClosingMidSearchSendsOneEventWithTheFullCountAndAPlaySendsNoSecond) {
  open(films(7, "Dağ"));
  model_->setQuery("dağ");
  model_->leave();  // the sheet closes before the pause is over
  ASSERT_TRUE(waitUntil([&] { return !events_.empty(); }));
  waitFor(30);
  ASSERT_EQ(events_.size(), 1u);
  // Leaving didn't cut the search short: all seven films were still counted for the event.
  EXPECT_EQ(resultCount(0), 7);

  // Results first, then a play of the same query: one event.
  store_->setShowSearch(true);
  model_->open();
  search("dağ 3");
  // The second event came with the results, so the play and the leave that follow must add none.
  ASSERT_EQ(events_.size(), 2u);
  model_->submit();
  ASSERT_TRUE(waitUntil([&] { return !played_.empty(); }));
  model_->leave();
  waitFor(30);
  EXPECT_EQ(events_.size(), 2u);

  // Without consent no event at all.
  enabled_ = false;
  store_->setShowSearch(true);
  model_->open();
  search("dağ 4");
  model_->leave();
  waitFor(30);
  EXPECT_EQ(events_.size(), 2u);
}

TEST_F(SearchViewModelTest, TheRoutesCategoryAndCountryNarrowSuggestionsAndResultsAndRestartThem) {
  std::vector<CatalogItem> items;
  for (int i = 0; i < 6; ++i) {
    items.push_back(makeKindItem("a" + std::to_string(i), MediaKind::movie,
                                 "Macera " + std::to_string(i), "action"));
    items.push_back(makeKindItem("d" + std::to_string(i), MediaKind::movie,
                                 "Macera dram " + std::to_string(i), "drama"));
  }
  items.push_back(makeKindItem("s1", MediaKind::series, "Macera dizisi", "action"));
  for (const auto& [id, title] : std::vector<std::pair<std::string, std::string>>{
           {"c1", "TR: TRT 1 HD"}, {"c2", "DE: Sky Sport 1"}, {"c3", "TR: Show TV"}}) {
    items.push_back(makeKindItem(id, MediaKind::live, title));
  }
  open(items);
  // Suggestions keep catalogue order, in which action and drama films alternate.
  EXPECT_EQ(shown(), (std::vector<std::string>{"a0", "d0", "a1", "d1", "a2"}));

  store_->selectCategory("drama", "Dram");
  EXPECT_FALSE(model_->resolved()) << "a new category gives a new key";
  // Without a query there is no pause, so time isn't advanced here; the next category change
  // happens with "macera" typed and needs it.
  ASSERT_TRUE(waitUntil([&] { return model_->resolved(); }));
  EXPECT_EQ(shown(), (std::vector<std::string>{"d0", "d1", "d2", "d3", "d4"}));
  search("macera");
  // All six dramas are listed: the limit of five holds for suggestions and not for results.
  EXPECT_EQ(shown(), (std::vector<std::string>{"d0", "d1", "d2", "d3", "d4", "d5"}));

  // This id selects by kind and not by category. Films match "macera" too, yet only the series is
  // left.
  store_->selectCategory("@kind/series", "Diziler");
  advance(SearchViewModel::kPauseSeconds);
  ASSERT_TRUE(waitUntil([&] { return model_->resolved(); }));
  EXPECT_EQ(shown(), (std::vector<std::string>{"s1"}));
  EXPECT_EQ(model_->countText(), "1 sonuç");

  // The live route's country narrows the suggestions to its channels.
  model_->clearQuery();
  store_->select(AppRoute::live);
  ASSERT_TRUE(waitUntil([&] { return model_->resolved(); }));
  EXPECT_EQ(model_->routeTitle(), "Canlı TV");
  EXPECT_EQ(shown(), (std::vector<std::string>{"c1", "c2", "c3"}));
  store_->selectCountry("tr");
  ASSERT_TRUE(waitUntil([&] { return model_->resolved(); }));
  // c1 and c3 carry the "TR:" prefix in their titles; c2 carries "DE:" and drops out.
  EXPECT_EQ(shown(), (std::vector<std::string>{"c1", "c3"}));
}

TEST_F(SearchViewModelTest, ARouteWithoutItemsAndWithoutQueryAsksToStart) {
  open({});
  EXPECT_EQ(model_->phase(), "start");
  // The same empty catalogue gives another phase once there is a query, since a search was then
  // made and found nothing.
  search("bir şey");
  EXPECT_EQ(model_->phase(), "noResults");
}

}  // namespace
}  // namespace velmora
