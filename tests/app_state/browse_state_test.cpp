// Browse state: the selection's page rule, the selector forms, the item filter, the category
// search index and the store's browse operations with their keyed tasks.
#include <string>
#include <vector>

#include "app/state/browse_selection.h"
#include "app/state/category_search_index.h"
#include "app/state/item_filter.h"
#include "app/state/selector_text.h"
#include "app_state/operations_fixture.h"
#include "core/async/cancellation_error.h"
#include "core/lineup/live_lineup.h"

namespace velmora {
namespace {

using testing::makeKindItem;

std::vector<std::string> ids(const std::vector<CatalogItem>& items) {
  return testing::itemIDs(items);
}

CatalogItem channel(std::string id, std::string title, std::string categoryName) {
  CatalogItem item = makeKindItem(std::move(id), MediaKind::live, std::move(title));
  item.categoryName = std::move(categoryName);
  return item;
}

// de/sports, tr/sports, gb/national, tr/national.
std::vector<CatalogItem> channels() {
  return {channel("1", "DE: Sky Sport 1", "Germany"), channel("3", "TR: TRT Spor", "Spor"),
          channel("4", "UK: BBC One", "UK"), channel("5", "TR: TRT 1 HD", "Ulusal")};
}

TEST(BrowseSelectionTest, TheQueryRememberesAndRestoresThePage) {
  BrowseSelection selection;
  selection.page = 4;
  selection.setQuery("a");
  EXPECT_EQ(selection.page, 1);
  EXPECT_EQ(selection.pageBeforeSearch, 4);
  selection.setQuery("ab");
  EXPECT_EQ(selection.page, 1);
  EXPECT_EQ(selection.pageBeforeSearch, 4);
  selection.setQuery(" ab ");  // blanks alone change no page
  EXPECT_EQ(selection.query(), " ab ");
  EXPECT_EQ(selection.page, 1);
  selection.setQuery("");
  EXPECT_EQ(selection.page, 4);

  BrowseSelection blank;
  blank.page = 3;
  blank.setQuery("   ");
  EXPECT_EQ(blank.page, 3);
  EXPECT_EQ(blank.pageBeforeSearch, 1);
}

TEST(SelectorTextTest, SelectorsAreShortenedByCharactersNeverBytes) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"@live/category/sports", "sports"},
      {"@live/category/", ""},
      {"short", ""},  // shorter than the prefix: nothing, not a crash
      {"", ""},
      {"@live/category/şarkı", "şarkı"},
      // Non-ASCII inside the first fifteen: whole characters are dropped.
      {"ğğğğğğğğğğğğğğğrest", "rest"},
      // A letter with a combining mark is one character.
      {"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e"
       "\u0301e\u0301e\u0301x",
       "x"},
      {"\r\nlive/category/x", "x"},  // CR LF counts once
  };
  for (const auto& [selector, expected] : rows) {
    EXPECT_EQ(liveCategoryOfSelector(selector), expected) << selector;
  }
}

TEST(ItemFilterTest, SelectorCountryAndQuery) {
  CatalogItem film = makeKindItem("m1", MediaKind::movie, "IŞIK Yılı", "c7");
  CatalogItem extra = makeKindItem("m2", MediaKind::movie, "Başka Film", "c1");
  extra.otherMovieCategories = std::vector<Category>{{"c7", "Yedi"}};
  CatalogItem named = makeKindItem("m3", MediaKind::movie, "Adsız");
  named.sourceTitle = "Kayıp Şehir";
  CatalogItem liveLookalike = makeKindItem("m4", MediaKind::movie, "Film", "@live/category/sports");
  std::vector<CatalogItem> items = {film, extra, named, liveLookalike};
  for (const CatalogItem& c : channels()) items.push_back(c);

  struct Row {
    const char* query;
    const char* category;
    const char* country;
    std::vector<std::string> expected;
  };
  const std::vector<Row> rows = {
      {"  ", "", "", {"m1", "m2", "m3", "m4", "1", "3", "4", "5"}},
      {"", "@kind/movie", "", {"m1", "m2", "m3", "m4"}},
      {"", "@kind/film", "", {}},
      {"", "@live/category/sports", "", {"1", "3"}},  // never the look-alike film
      {"", "c7", "", {"m1", "m2"}},                   // other categories too
      {"", "", "tr", {"3", "5"}},                     // non-live items never pass a country
      {"ışık", "", "", {"m1"}},                       // Turkish i and case
      {"ısık yılı", "", "", {"m1"}},                  // without the accents
      {"isik yili", "", "", {}},  // Turkish rules: ı is a letter of its own, not an accented i
      {"sehir", "", "", {"m3"}},  // through the source title
      {"trt 1", "@kind/live", "", {"5"}},             // live keys match across word gaps
      {"trt1", "", "", {"5"}},
      {"!!", "@kind/live", "", {}},  // punctuation alone matches no channel
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ids(filterItems(items, row.query, row.category, row.country)), row.expected)
        << row.query << " / " << row.category << " / " << row.country;
  }
}

TEST(CategorySearchIndexTest, EntriesAreReusedForAnEqualScopeAndRebuiltOtherwise) {
  CatalogItem a = makeKindItem("a", MediaKind::series, "Kuzey Güney", "dram");
  CatalogItem b = makeKindItem("b", MediaKind::movie, "Kuzey Yıldızı", "dram");
  b.sourceTitle = "North Star";
  CatalogItem c = makeKindItem("c", MediaKind::movie, "Güney", "komedi");
  c.otherMovieCategories = std::vector<Category>{{"dram", "Dram"}};
  const std::vector<CatalogItem> items = {a, b, c};

  CategorySearchIndex index;
  CategorySearchRequest request{{AppRoute::movies, UUID::random(), "", ""}, "kuzey"};
  EXPECT_EQ(ids(index.search(request, items, nullptr, {})), (std::vector<std::string>{"a", "b"}));
  request.query = "north";
  EXPECT_EQ(ids(index.search(request, items, nullptr, {})), std::vector<std::string>{"b"});
  request.query = "?!";  // no key: nothing, and the index is left alone
  EXPECT_TRUE(index.search(request, items, nullptr, {}).empty());
  EXPECT_EQ(index.builds(), 1u);

  request.query = "guney";
  request.scope.category = "@kind/series";
  EXPECT_EQ(ids(index.search(request, items, nullptr, {})), std::vector<std::string>{"a"});
  request.scope.category = "dram";  // an item listed there as another category counts
  EXPECT_EQ(ids(index.search(request, items, nullptr, {})), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(index.builds(), 3u);

  // Positions pick the candidates and their order, whatever the category says.
  request.scope.route = AppRoute::live;
  const std::vector<std::size_t> positions = {2, 0, 9};
  EXPECT_EQ(ids(index.search(request, items, &positions, {})),
            (std::vector<std::string>{"c", "a"}));

  // A cancelled rebuild keeps the route's earlier entries.
  std::stop_source stop;
  stop.request_stop();
  request.scope.revision = UUID::random();
  EXPECT_THROW(index.search(request, items, nullptr, stop.get_token()), CancellationError);
  EXPECT_EQ(index.builds(), 4u);
}

class BrowseStoreTest : public testing::OperationsFixture {
 protected:
  void SetUp() override {
    OperationsFixture::SetUp();
    repository_->onCatalog = [](MediaKind kind, bool) {
      if (kind == MediaKind::live) return Catalog(kind, channels());
      std::vector<CatalogItem> items;
      for (int i = 0; i < 5; ++i) {
        CatalogItem item = makeKindItem(std::string(rawValue(kind)) + std::to_string(i), kind,
                                        std::string(rawValue(kind)) + " Kuzey " + std::to_string(i),
                                        i % 2 == 0 ? "even" : "odd");
        item.categoryName = i % 2 == 0 ? "Çift" : "Tek";
        item.releaseYear = 2026;
        item.artworkURL = "https://img.example/" + item.id + ".jpg";
        items.push_back(std::move(item));
      }
      return Catalog(kind, std::move(items));
    };
    signIn();
  }
};

TEST_F(BrowseStoreTest, TheLiveCategoryFollowsTheCountry) {
  store_->select(AppRoute::live);
  EXPECT_EQ(store_->liveCategory(), "national");  // the first category of all countries
  store_->selectCategory("@live/category/sports", "Spor");
  EXPECT_EQ(store_->liveCategory(), "sports");
  store_->selectCountry("de");
  EXPECT_EQ(store_->browseSelection().category, "@live/category/sports");  // de lists sports
  store_->setPage(3);
  store_->selectCountry("gb");
  EXPECT_EQ(store_->browseSelection().category, "");
  EXPECT_EQ(store_->browseSelection().categoryTitle, "");
  EXPECT_EQ(store_->browseSelection().page, 1);
  EXPECT_EQ(store_->liveCategory(), "national");
  store_->selectCountry("us");  // no channels there
  EXPECT_EQ(store_->liveCategory(), "");
}

TEST_F(BrowseStoreTest, TwoKeystrokesWithin100MillisecondsMakeOneSearch) {
  store_->select(AppRoute::movies);
  store_->setQuery("k");
  settle();
  clock_->advance(0.05);
  settle();
  store_->setQuery("ku");  // restarts the search before its pause ended
  settle();
  clock_->advance(0.06);  // the first pause would have ended now
  settle();
  EXPECT_TRUE(store_->categorySearchResults().empty());
  clock_->advance(0.05);
  ASSERT_TRUE(waitUntil([&] { return !store_->categorySearchResults().empty(); }));
  const CategorySearchResults& results = store_->categorySearchResults().at(AppRoute::movies);
  EXPECT_EQ(results.request.query, "ku");
  EXPECT_EQ(results.items.size(), 5u);
  EXPECT_EQ(store_->categoryIndex()->builds(), 1u);

  // Blanks give no request: the earlier results stay.
  store_->setQuery("   ");
  EXPECT_FALSE(store_->categorySearchRequest());
  advance(0.2);
  EXPECT_EQ(store_->categorySearchResults().at(AppRoute::movies).request.query, "ku");
}

TEST_F(BrowseStoreTest, ALiveSearchKeepsToItsCountryAndCategoryInDirectoryOrder) {
  store_->select(AppRoute::live);
  store_->selectCountry("tr");
  store_->selectCategory("@live/category/sports", "Spor");
  store_->setQuery("trt");
  settle();  // the search begins its pause
  advance(0.1);
  ASSERT_TRUE(waitUntil([&] { return !store_->categorySearchResults().empty(); }));
  EXPECT_EQ(ids(store_->categorySearchResults().at(AppRoute::live).items),
            std::vector<std::string>{"3"});
}

TEST_F(BrowseStoreTest, PagesAndCategoryEvents) {
  store_->select(AppRoute::movies);
  store_->setPage(3);
  store_->setQuery("k");
  EXPECT_EQ(store_->browseSelection().page, 1);
  store_->setQuery("");
  EXPECT_EQ(store_->browseSelection().page, 3);

  store_->selectCategory("even", "Çift");
  ASSERT_EQ(analytics_->count("category_select"), 1u);
  const auto& parameters = analytics_->last("category_select")->parameters;
  ASSERT_EQ(parameters.size(), 1u);
  EXPECT_EQ(std::get<std::string>(parameters[0].second), hashedContentID("even"));
  EXPECT_EQ(hashedContentID("even").size(), 24u);
  store_->setPage(2);
  store_->selectCategory("even", "Çift");  // the same one: no event, the page stays
  EXPECT_EQ(analytics_->count("category_select"), 1u);
  EXPECT_EQ(store_->browseSelection().page, 2);
}

TEST_F(BrowseStoreTest, PresentationsPerRoute) {
  store_->select(AppRoute::movies);
  ASSERT_TRUE(waitUntil([&] { return store_->presentations().contains(AppRoute::movies); }));
  const BrowsePresentation& movies = store_->presentations().at(AppRoute::movies);
  EXPECT_EQ(movies.revision, store_->browseRevision());
  EXPECT_FALSE(movies.shelves.empty());
  EXPECT_TRUE(movies.filtered.empty());

  store_->selectCategory("odd", "Tek");
  ASSERT_TRUE(
      waitUntil([&] { return store_->presentations().at(AppRoute::movies).category == "odd"; }));
  const BrowsePresentation& odd = store_->presentations().at(AppRoute::movies);
  EXPECT_EQ(ids(odd.filtered), (std::vector<std::string>{"movie1", "movie3"}));
  EXPECT_TRUE(odd.hero.empty());
  EXPECT_TRUE(odd.shelves.empty());

  // No presentation on the live and account routes.
  store_->select(AppRoute::live);
  run(store_->refreshPresentation());
  EXPECT_FALSE(store_->presentations().contains(AppRoute::live));
}

TEST_F(BrowseStoreTest, TheKindTabsArePreparedAheadWhileHomeIsShown) {
  ASSERT_EQ(store_->route(), AppRoute::home);
  ASSERT_TRUE(waitUntil([&] {
    return store_->presentations().contains(AppRoute::movies) &&
           store_->presentations().contains(AppRoute::series);
  }));
  store_->select(AppRoute::movies);
  EXPECT_EQ(store_->presentations().at(AppRoute::movies).revision, store_->browseRevision());
  EXPECT_FALSE(store_->presentations().contains(AppRoute::live));
}

// A load asks first for what the route shown needs (on the home page the channels, whose
// indexing takes longest), and prepares the other tabs only once the route shown has its
// catalogues, so that their builds do not compete with its load.
TEST_F(BrowseStoreTest, ALoadAsksForTheRouteShownFirstAndPreparesTheTabsAfterIt) {
  std::vector<MediaKind> asked;
  const auto answer = repository_->onCatalog;
  repository_->onCatalog = [&asked, answer](MediaKind kind, bool force) {
    asked.push_back(kind);
    return answer(kind, force);
  };
  // The calls in the order they were made: the oldest waiting call is released each time.
  const auto callOrder = [&] {
    asked.clear();
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(repository_->holds.release("catalog")) << i;
      settle();
    }
    return asked;
  };
  const std::vector<std::pair<AppRoute, MediaKind>> cases = {{AppRoute::home, MediaKind::live},
                                                             {AppRoute::live, MediaKind::live},
                                                             {AppRoute::movies, MediaKind::movie},
                                                             {AppRoute::series, MediaKind::series}};
  for (const auto& [route, first] : cases) {
    store_->select(route);
    repository_->holds.hold("catalog");
    store_->reloadCatalogs();
    settle();
    ASSERT_EQ(repository_->holds.waiting("catalog"), 3u) << rawValue(route);
    const std::vector<MediaKind> order = callOrder();
    ASSERT_EQ(order.size(), 3u) << rawValue(route);
    EXPECT_EQ(order.front(), first) << rawValue(route);
    repository_->holds.stopHolding("catalog");
    ASSERT_TRUE(waitUntil([&] { return store_->loadingKinds().empty(); }));
  }

  // On the home page the films and series come before the channels: their tabs wait for them.
  const auto revision = [&](AppRoute tab) { return store_->browseRevisions().at(tab); };
  store_->select(AppRoute::home);
  repository_->onCatalog = [answer](MediaKind kind, bool force) {
    Catalog catalog = answer(kind, force);
    std::vector<CatalogItem> items = catalog.items();
    for (CatalogItem& item : items) item.title += " yeni";  // a new revision of every route
    return Catalog(kind, std::move(items));
  };
  repository_->holds.hold("catalog");
  store_->reloadCatalogs();
  settle();
  ASSERT_TRUE(repository_->holds.release("catalog", "movie"));
  ASSERT_TRUE(repository_->holds.release("catalog", "series"));
  ASSERT_TRUE(waitUntil([&] { return store_->loadingKinds().size() == 1; }));
  settle();
  for (const AppRoute tab : {AppRoute::movies, AppRoute::series}) {
    const auto held = store_->presentations().find(tab);
    ASSERT_NE(held, store_->presentations().end());
    EXPECT_NE(held->second.revision, revision(tab)) << rawValue(tab);
  }
  ASSERT_TRUE(repository_->holds.release("catalog", "live"));
  ASSERT_TRUE(waitUntil([&] {
    for (const AppRoute tab : {AppRoute::movies, AppRoute::series}) {
      const auto held = store_->presentations().find(tab);
      if (held == store_->presentations().end() ||
          held->second.revision != revision(tab)) {
        return false;
      }
    }
    return true;
  }));
  repository_->holds.releaseAll();
}

TEST_F(BrowseStoreTest, TheFavouritesPageHasAShelfPerKindAndNoHero) {
  repository_->onLibrary = [] {
    return PersonalLibrary{{makeKindItem("m1", MediaKind::movie), testing::makeEpisode("e1", "s1"),
                            makeKindItem("m2", MediaKind::movie)},
                           {}};
  };
  store_->select(AppRoute::favorites);
  run(store_->refreshPresentation());
  EXPECT_FALSE(store_->presentations().contains(AppRoute::favorites));  // no items yet
  run(store_->refreshLibrary(true));
  ASSERT_TRUE(waitUntil([&] { return store_->presentations().contains(AppRoute::favorites); }));
  const BrowsePresentation& page = store_->presentations().at(AppRoute::favorites);
  ASSERT_EQ(page.shelves.size(), 2u);
  EXPECT_EQ(page.shelves[0].title, "Filmler");
  EXPECT_EQ(ids(page.shelves[0].items), (std::vector<std::string>{"m1", "m2"}));
  EXPECT_EQ(page.shelves[1].title, "Bölümler");
  EXPECT_TRUE(page.hero.empty());
}

TEST_F(BrowseStoreTest, AResetLeavesEveryRouteOnTheGeneration) {
  store_->select(AppRoute::movies);
  store_->setQuery("x");
  store_->resetBrowse();
  for (const AppRoute route : kAllAppRoutes) {
    store_->select(route);
    EXPECT_EQ(store_->browseRevision(), store_->generation());
  }
  EXPECT_TRUE(store_->browseSelections().empty());
  EXPECT_EQ(store_->categoryIndex()->builds(), 0u);
}

}  // namespace
}  // namespace velmora
