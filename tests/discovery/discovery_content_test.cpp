// What the scroll area holds in each state, on the full-size catalogue: the continue-watching
// shelf only on home without a search, search results with their count and the stale-answer
// progress, page 2 of films without the hero, favourites as titled grids, and the loading and
// empty states of a first load.
#include <QDir>
#include <QQmlProperty>

#include "async/async_test_support.h"
#include "discovery/discovery_world.h"

namespace velmora::testing {
namespace {

using ContentTest = DiscoveryTest;

TEST_F(ContentTest, HomeSearchCountsItsMatchesAndHidesTheContinueShelf) {
  // Two films watched part way: the home page's continue shelf.
  const auto& films = store().catalogs().at(MediaKind::movie).items();
  for (std::size_t i = 0; i < 2; ++i) {
    ASSERT_FALSE(finish(store().saveProgress(films[i], 600, 5400, store().viewerRevision(),
                                             store().generation()))
                     .error);
  }
  ASSERT_FALSE(finish(store().refreshContinueWatching()).error);
  ASSERT_TRUE(waitShown("continueWatchingShelf"));
  shoot("home-continue");

  store().setQuery("sinema");
  settle();
  // The answer is not there yet: the search says it is under way, the shelf has stepped aside.
  EXPECT_TRUE(shows("searchingState"));
  EXPECT_FALSE(shows("continueWatchingShelf"));
  ASSERT_TRUE(waitShown("resultCount"));
  EXPECT_TRUE(textOf("resultCount").endsWith(" sonuç")) << textOf("resultCount").toStdString();
  EXPECT_TRUE(shows("posterGrid"));
  EXPECT_FALSE(shows("continueWatchingShelf"));
  EXPECT_TRUE(shows("clearSearch"));
  shoot("home-query");

  // Another query: the earlier answer belongs to another request and is not shown as this one's.
  store().setQuery("sinema yerli");
  settle(20);
  EXPECT_TRUE(shows("searchingState"));
  ASSERT_TRUE(waitShown("resultCount"));

  // A query matching nothing.
  store().setQuery("qqqzzzxxx");
  ASSERT_TRUE(waitShown("noResults"));
  shoot("home-query-empty");

  // The clear button empties the query and keeps the caret in the field.
  QQuickItem* clear = find("clearSearch");
  ASSERT_NE(clear, nullptr);
  QTest::mouseClick(window(), Qt::LeftButton, {}, frame(clear).center());
  settle();
  EXPECT_EQ(store().browseSelection().query(), "");
  EXPECT_TRUE(find("headerSearchInput")->hasActiveFocus());
  EXPECT_TRUE(shows("headerSearchPlaceholder")) << "an empty field with the caret shows its hint";
  ASSERT_TRUE(waitShown("continueWatchingShelf"));

  // Typing goes to the route's query; each route shows its own query in the field.
  QQuickItem* field = find("headerSearchInput");
  field->forceActiveFocus();
  for (const char key : {'t', 'r', 't'}) QTest::keyClick(window(), key);
  settle();
  EXPECT_EQ(store().browseSelection().query(), "trt");
  EXPECT_FALSE(shows("headerSearchPlaceholder"));
  select(AppRoute::movies);
  EXPECT_EQ(find("headerSearchInput")->property("text").toString(), "");
  EXPECT_TRUE(shows("headerSearchPlaceholder"));
  select(AppRoute::home);
  EXPECT_EQ(find("headerSearchInput")->property("text").toString(), "trt");
  EXPECT_FALSE(shows("headerSearchPlaceholder"));

  // A query of spaces is no search, but it shows the clear button.
  store().setQuery("   ");
  settle();
  EXPECT_TRUE(shows("clearSearch"));
  EXPECT_TRUE(shows("continueWatchingShelf"));
}

TEST_F(ContentTest, FilmsShowTheirGridThenTheirShelvesOnPageOneOnly) {
  select(AppRoute::movies);
  ASSERT_TRUE(waitShown("posterGrid"));
  ASSERT_TRUE(waitFor([&] { return store().presentations().count(AppRoute::movies) > 0; }));
  settle();
  EXPECT_EQ(textOf("pageText"), QStringLiteral("Sayfa 1 / %1").arg(store().pageCount()));
  EXPECT_GE(store().pageCount(), 3);
  EXPECT_EQ(store().pagedItemsModel()->count(), 36);
  // The grid comes first; the presentation's shelves follow it on page 1.
  const int presented = store().heroItemsModel()->count() + store().shelvesModel()->count();
  ASSERT_GT(presented, 0);
  // They are built once the scroll area comes near them.
  EXPECT_FALSE(shows("shelfRow"));
  QQuickItem* scroll = find("discoveryScroll");
  QQmlProperty::write(scroll, "contentY",
                      scroll->property("contentHeight").toDouble() - scroll->height());
  settle();
  QQuickItem* shelf = find("shelfRow");
  ASSERT_NE(shelf, nullptr);
  shoot("movies-shelves");
  EXPECT_GT(frame(shelf).top(), frame(find("posterGrid")).bottom());

  store().setPage(2);
  settle();
  EXPECT_TRUE(shows("posterGrid"));
  EXPECT_FALSE(shows("heroView"));
  EXPECT_FALSE(shows("shelfRow"));
  EXPECT_EQ(store().heroItemsModel()->count() + store().shelvesModel()->count(), 0);
  EXPECT_EQ(textOf("pageText"), QStringLiteral("Sayfa 2 / %1").arg(store().pageCount()));
  EXPECT_TRUE(find("previousPage")->isEnabled());
  shoot("movies-page2");

  // The last page: "Sonraki" is off.
  store().setPage(store().pageCount());
  settle();
  EXPECT_FALSE(find("nextPage")->isEnabled());
  EXPECT_TRUE(find("previousPage")->isEnabled());
}

TEST_F(ContentTest, FavouritesShowOneTitledGridPerKind) {
  const auto& films = store().catalogs().at(MediaKind::movie).items();
  const auto& channels = store().catalogs().at(MediaKind::live).items();
  const std::vector<CatalogItem> chosen = {films[0], films[1], channels[0]};
  toggleFavorites(chosen);
  ASSERT_EQ(store().library().favorites.size(), 3u) << store().error().value_or("");
  select(AppRoute::favorites);
  ASSERT_TRUE(waitShown("shelf_Filmler"));
  EXPECT_TRUE(shows("shelf_Canlı TV"));
  EXPECT_EQ(textOf("discoveryCount"), "3 içerik");
  EXPECT_FALSE(shows("emptyState"));
  shoot("route-favorites-filled");

  toggleFavorites(chosen);
  EXPECT_TRUE(store().library().favorites.empty());
  ASSERT_TRUE(waitShown("emptyState"));
}

TEST_F(ContentTest, AFirstLoadShowsLoadingThenAFailedCatalogueShowsTheEmptyState) {
  ASSERT_FALSE(finish(store().signOut()).error);
  // The next sign-in loads from the panel again: films slowly, series not at all.
  QDir(world().parts.folder.path() + "/cache").removeRecursively();
  world().panel->setReplyDelay("get_vod_streams", std::chrono::milliseconds(2500));
  world().panel->failNext("get_series", 503, 1);
  store().signInWithPassword(kEmail, kPassword);
  ASSERT_TRUE(waitFor([&] { return store().session() && !store().loadingKinds().empty(); }));
  select(AppRoute::movies);
  ASSERT_TRUE(waitShown("loadingState"));
  EXPECT_FALSE(find("refreshButton")->isEnabled());
  shoot("movies-loading");

  ASSERT_TRUE(waitFor([&] { return store().loadingKinds().empty(); }));
  world().panel->setReplyDelay("get_vod_streams", std::chrono::milliseconds(0));
  select(AppRoute::series);
  ASSERT_TRUE(waitShown("emptyState"));
  EXPECT_TRUE(find("refreshButton")->isEnabled());
  // The banner shows exactly while the store holds a message.
  EXPECT_EQ(shows("errorBanner"), store().error().has_value());
  shoot("series-empty");

  // "Tekrar dene" loads again, now with the series.
  if (QQuickItem* retry = find("retryButton")) {
    QTest::mouseClick(window(), Qt::LeftButton, {}, frame(retry).center());
  } else {
    store().reloadCatalogs();
  }
  ASSERT_TRUE(waitShown("posterGrid"));
  EXPECT_TRUE(waitFor([&] { return world().loaded(); }));
}

}  // namespace
}  // namespace velmora::testing
