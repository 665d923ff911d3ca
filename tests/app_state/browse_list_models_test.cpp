// The store's browse lists as list models, on catalogues of the demo run's size: Qt's model
// tester watches every model while routes, categories, queries and pages change, the model
// objects stay the same, and their rows show the store's lists.
#include <algorithm>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <string>
#include <vector>

#include "app_state/operations_fixture.h"
#include "core/browse/discovery.h"
#include "core/model/velmora_error.h"

namespace velmora {
namespace {

using testing::makeKindItem;

constexpr int kFilms = 900;
constexpr int kSeries = 300;
constexpr int kChannels = 1200;

Catalog demoCatalog(MediaKind kind) {
  const std::vector<std::string> countries = {"TR", "DE", "UK"};
  const std::vector<std::string> genres = {"Ulusal", "Spor", "Haber", "Belgesel"};
  const int count = kind == MediaKind::live ? kChannels : kind == MediaKind::movie ? kFilms
                                                                                   : kSeries;
  std::vector<CatalogItem> items;
  for (int i = 0; i < count; ++i) {
    const std::string number = std::to_string(i);
    const std::string& genre = genres[static_cast<std::size_t>(i) % genres.size()];
    CatalogItem item;
    if (kind == MediaKind::live) {
      const std::string& country = countries[static_cast<std::size_t>(i) % countries.size()];
      item = makeKindItem(number, kind, country + ": " + genre + " Kanal " + number + " HD",
                          country + "-" + genre);
      item.categoryName = country + ": " + genre;
    } else {
      item = makeKindItem(number, kind, "Işık Yolu " + number, genre);
      item.categoryName = genre;
      item.releaseYear = i % 3 == 0 ? 2026 : 1990 + i % 36;  // some of the featured year
      item.artworkURL = "https://img.example/" + number + ".jpg";
    }
    items.push_back(std::move(item));
  }
  return Catalog(kind, std::move(items));
}

// Every message of the model tester fails the test that caused it.
QStringList& testerMessages() {
  static QStringList messages;
  return messages;
}

void collectTesterMessages(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
  if (context.category != nullptr && QByteArray(context.category).startsWith("qt.modeltest")) {
    testerMessages() << message;
  } else if (type == QtFatalMsg) {
    abort();
  }
}

class BrowseListModelsTest : public testing::OperationsFixture {
 protected:
  void SetUp() override {
    OperationsFixture::SetUp();
    repository_->onCatalog = [](MediaKind kind, bool) { return demoCatalog(kind); };
    testerMessages().clear();
    previousHandler_ = qInstallMessageHandler(collectTesterMessages);
    signIn();
    for (QAbstractItemModel* model : models()) {
      testers_.push_back(std::make_unique<QAbstractItemModelTester>(
          model, QAbstractItemModelTester::FailureReportingMode::Warning));
    }
  }
  void TearDown() override {
    testers_.clear();
    qInstallMessageHandler(previousHandler_);
    EXPECT_TRUE(testerMessages().isEmpty()) << testerMessages().join("\n").toStdString();
    OperationsFixture::TearDown();
  }

  std::vector<QAbstractItemModel*> models() const {
    return {store_->routeItemsModel(),        store_->pagedItemsModel(),
            store_->liveRowsModel(),          store_->heroItemsModel(),
            store_->shelvesModel(),           store_->continueWatchingModel(),
            store_->searchResultsModel(),     store_->categoryRowsModel()};
  }

  // Reads a model property the way QML does.
  QAbstractItemModel* property(const char* name) const {
    return qobject_cast<QAbstractItemModel*>(store_->property(name).value<QObject*>());
  }

  static QString text(QAbstractItemModel* model, int row, const char* role) {
    const int key = model->roleNames().key(role, -1);
    return model->data(model->index(row, 0), key).toString();
  }

  void searchFor(const std::string& query) {
    store_->setQuery(query);
    settle();
    advance(0.1);
    ASSERT_TRUE(waitUntil([&] { return !store_->gridPending(); }));
  }

  QtMessageHandler previousHandler_ = nullptr;
  std::vector<std::unique_ptr<QAbstractItemModelTester>> testers_;
};

TEST_F(BrowseListModelsTest, ARouteChangeResetsTheRowsOfTheSameModels) {
  const std::vector<QAbstractItemModel*> before = models();
  EXPECT_EQ(property("routeItems"), store_->routeItemsModel());
  EXPECT_EQ(property("pagedItems"), store_->pagedItemsModel());
  EXPECT_EQ(property("categoryRows"), store_->categoryRowsModel());

  CatalogItemListModel* routeItems = store_->routeItemsModel();
  EXPECT_EQ(routeItems->rowCount(), kFilms + kSeries + kChannels);  // home: every kind
  QSignalSpy resets(routeItems, &QAbstractItemModel::modelReset);

  store_->select(AppRoute::movies);
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(routeItems->rowCount(), kFilms);
  EXPECT_EQ(text(routeItems, 0, "title"), "Işık Yolu 0");
  EXPECT_EQ(text(routeItems, 0, "key"), "movie::0");
  EXPECT_EQ(text(routeItems, 0, "metadataLine"), "Film  ·  2026");
  EXPECT_EQ(text(routeItems, 0, "detailLine"), "Film  ·  2026  ·  Ulusal");

  // The movies grid pages 36 at a time.
  CatalogItemListModel* grid = store_->pagedItemsModel();
  EXPECT_EQ(store_->pageCount(), 25);
  EXPECT_EQ(grid->rowCount(), 36);
  store_->setPage(25);
  EXPECT_EQ(grid->rowCount(), 0 + kFilms - 24 * 36);
  EXPECT_EQ(text(grid, 0, "itemID"), QString::number(24 * 36));

  store_->select(AppRoute::live);
  EXPECT_EQ(resets.count(), 2);
  EXPECT_EQ(routeItems->rowCount(), kChannels);
  EXPECT_EQ(grid->rowCount(), 0);  // the live route lists channel rows instead
  EXPECT_GT(store_->liveRowsModel()->rowCount(), 0);
  EXPECT_TRUE(text(store_->liveRowsModel(), 0, "lineupLine").contains(u"  ·  "));

  store_->select(AppRoute::series);
  store_->select(AppRoute::favorites);
  EXPECT_EQ(routeItems->rowCount(), 0);
  EXPECT_EQ(models(), before);
}

TEST_F(BrowseListModelsTest, ShelvesHeroCategoryAndSearch) {
  store_->select(AppRoute::movies);
  ASSERT_TRUE(waitUntil([&] { return store_->shelvesModel()->rowCount() > 0; }));
  ShelfListModel* shelves = store_->shelvesModel();
  CatalogItemListModel* firstShelf = shelves->itemsAt(0);
  ASSERT_NE(firstShelf, nullptr);
  EXPECT_LE(firstShelf->rowCount(), 18);
  EXPECT_GT(store_->heroItemsModel()->rowCount(), 0);
  EXPECT_EQ(shelves->data(shelves->index(0, 0), ShelfListModel::ItemsRole).value<QObject*>(),
            firstShelf);

  // A category: the grid shows its items once prepared; hero and shelves step aside.
  store_->selectCategory("Spor", "Spor");
  ASSERT_TRUE(waitUntil([&] { return !store_->gridPending(); }));
  EXPECT_EQ(store_->gridTotal(), kFilms / 4);
  EXPECT_EQ(shelves->rowCount(), 0);
  EXPECT_EQ(store_->heroItemsModel()->rowCount(), 0);
  EXPECT_EQ(shelves->itemsAt(0), nullptr);

  // A search over the category: results, their count text and a grid of them.
  searchFor("ışık yolu 1");
  CatalogItemListModel* results = store_->searchResultsModel();
  EXPECT_GT(results->rowCount(), 0);
  EXPECT_EQ(store_->gridTotal(), results->rowCount());
  EXPECT_EQ(store_->resultCountText(),
            QString::number(results->rowCount()) + QStringLiteral(" sonuç"));
  for (int row = 0; row < results->rowCount(); ++row) {
    EXPECT_EQ(text(results, row, "categoryID"), "Spor");
  }
  store_->setQuery("");
  EXPECT_EQ(results->rowCount(), 0);
}

TEST_F(BrowseListModelsTest, WhatEachRouteShows) {
  repository_->onRecentPlayback = [] {
    return std::vector<CatalogItem>{demoCatalog(MediaKind::movie).items()[5]};
  };
  run(store_->refreshContinueWatching());
  // Home with its presentation: hero, shelves and the continue-watching shelf, no plain grid.
  ASSERT_TRUE(waitUntil([&] { return store_->shelvesModel()->rowCount() > 0; }));
  EXPECT_EQ(store_->continueWatchingModel()->rowCount(), 1);
  EXPECT_EQ(store_->pagedItemsModel()->rowCount(), 0);
  // A search on home: the shelf steps aside.
  searchFor("ışık");
  EXPECT_EQ(store_->continueWatchingModel()->rowCount(), 0);
  EXPECT_EQ(store_->shelvesModel()->rowCount(), 0);
  store_->setQuery("");
  EXPECT_EQ(store_->continueWatchingModel()->rowCount(), 1);

  // Films on page 2: the grid alone, no hero or shelves, no continue-watching shelf.
  store_->select(AppRoute::movies);
  ASSERT_TRUE(waitUntil([&] { return store_->shelvesModel()->rowCount() > 0; }));
  EXPECT_EQ(store_->continueWatchingModel()->rowCount(), 0);
  store_->setPage(2);
  EXPECT_EQ(store_->shelvesModel()->rowCount(), 0);
  EXPECT_EQ(store_->heroItemsModel()->rowCount(), 0);
  EXPECT_EQ(store_->pagedItemsModel()->rowCount(), 36);
  EXPECT_EQ(text(store_->pagedItemsModel(), 0, "itemID"), "36");
}

TEST_F(BrowseListModelsTest, HomeNeverShowsAPlainGridItsShelvesWouldReplace) {
  ASSERT_TRUE(waitUntil([&] { return store_->shelvesModel()->rowCount() > 0; }));
  // Every catalogue of a reload renews the home page's revision; the hero and shelves of the
  // one before stay until the next are built, and the first 36 never come in between.
  std::vector<int> gridCounts;
  std::vector<int> heroCounts;
  QObject::connect(store_->pagedItemsModel(), &CatalogItemListModel::countChanged,
                   [&] { gridCounts.push_back(store_->pagedItemsModel()->count()); });
  QObject::connect(store_->heroItemsModel(), &CatalogItemListModel::countChanged,
                   [&] { heroCounts.push_back(store_->heroItemsModel()->count()); });
  const UUID revision = store_->browseRevision();
  store_->reloadCatalogs();
  ASSERT_TRUE(waitUntil([&] {
    return store_->loadingKinds().empty() && store_->browseRevision() != revision &&
           store_->presentations().at(AppRoute::home).isCurrent(store_->browseRevision(), "");
  }));
  EXPECT_TRUE(gridCounts.empty());
  EXPECT_TRUE(std::find(heroCounts.begin(), heroCounts.end(), 0) == heroCounts.end());
  EXPECT_FALSE(store_->gridPending());
  EXPECT_GT(store_->shelvesModel()->rowCount(), 0);

}

TEST_F(BrowseListModelsTest, ARestoredSessionShowsNothingOnHomeBeforeItsFirstShelves) {
  testers_.clear();
  makeStore();
  std::vector<int> gridCounts;
  QObject::connect(store_->pagedItemsModel(), &CatalogItemListModel::countChanged,
                   [&] { gridCounts.push_back(store_->pagedItemsModel()->count()); });
  bool waited = false;
  QObject::connect(store_.get(), &AppStore::gridChanged, [&] { waited |= store_->gridPending(); });
  signIn();
  ASSERT_TRUE(waitUntil([&] { return store_->shelvesModel()->rowCount() > 0; }));
  EXPECT_TRUE(gridCounts.empty());
  EXPECT_TRUE(waited);
  EXPECT_FALSE(store_->gridPending());
}

TEST_F(BrowseListModelsTest, AnEmptyHomePageShowsTheFirstCataloguesShelvesWhileTheNextBuilds) {
  testers_.clear();
  makeStore();
  repository_->holds.hold("catalog");
  repository_->onRestore = [] { return std::optional(testing::makeSession()); };
  // The series arrive just after the films, while the home page's build over the films runs.
  QObject::connect(store_.get(), &AppStore::catalogsChanged, [this] {
    if (store_->catalogs().contains(MediaKind::movie)) {
      repository_->holds.release("catalog", std::string(rawValue(MediaKind::series)));
    }
  });
  QSignalSpy published(store_.get(), &AppStore::presentationsChanged);
  store_->start();
  settle();
  ASSERT_TRUE(repository_->holds.release("catalog", std::string(rawValue(MediaKind::movie))));
  ASSERT_TRUE(waitUntil([&] { return published.count() >= 2; }));
  // The films' build showed its shelves, then the build over both took their place; the
  // channels are still on their way.
  EXPECT_EQ(published.count(), 2);
  EXPECT_GT(store_->shelvesModel()->rowCount(), 0);
  EXPECT_TRUE(store_->routeLoading());
  EXPECT_TRUE(store_->routePresented());

  // The channels arrive: what the page shows is behind them until the build over all three
  // is published.
  std::vector<bool> presentedAtChannels;
  QObject::connect(store_.get(), &AppStore::catalogsChanged, [&] {
    if (store_->catalogs().contains(MediaKind::live)) {
      presentedAtChannels.push_back(store_->routePresented());
    }
  });
  ASSERT_TRUE(repository_->holds.release("catalog", std::string(rawValue(MediaKind::live))));
  ASSERT_TRUE(waitUntil([&] { return !store_->routeLoading() && store_->routePresented(); }));
  EXPECT_EQ(presentedAtChannels, std::vector<bool>{false});
}

// Series with nothing a hero or a shelf takes: no artwork, no year.
Catalog plainSeries() {
  std::vector<CatalogItem> items;
  for (int i = 0; i < 60; ++i) {
    items.push_back(makeKindItem(std::to_string(i), MediaKind::series, "Dizi " + std::to_string(i),
                                 "Dram"));
  }
  return Catalog(MediaKind::series, std::move(items));
}

TEST_F(BrowseListModelsTest, AHomePageWithNothingOnItYetWaitsForTheCataloguesStillToCome) {
  testers_.clear();
  makeStore();
  repository_->holds.hold("catalog");
  repository_->onRestore = [] { return std::optional(testing::makeSession()); };
  repository_->onCatalog = [](MediaKind kind, bool) {
    return kind == MediaKind::series ? plainSeries() : demoCatalog(kind);
  };
  std::vector<int> gridCounts;
  QObject::connect(store_->pagedItemsModel(), &CatalogItemListModel::countChanged,
                   [&] { gridCounts.push_back(store_->pagedItemsModel()->count()); });
  QSignalSpy published(store_.get(), &AppStore::presentationsChanged);
  store_->start();
  settle();

  // The series come first: the page built over them alone has no hero or shelf, and the page
  // says it is loading rather than listing the series it would replace a moment later.
  ASSERT_TRUE(repository_->holds.release("catalog", std::string(rawValue(MediaKind::series))));
  ASSERT_TRUE(waitUntil([&] { return published.count() >= 1; }));
  EXPECT_EQ(store_->shelvesModel()->rowCount(), 0);
  EXPECT_TRUE(store_->gridPending());
  EXPECT_EQ(store_->discoveryContent().toStdString(), "loading");

  // The films and channels: the hero and shelves come, and no plain grid came between.
  ASSERT_TRUE(repository_->holds.release("catalog", std::string(rawValue(MediaKind::movie))));
  ASSERT_TRUE(repository_->holds.release("catalog", std::string(rawValue(MediaKind::live))));
  ASSERT_TRUE(waitUntil([&] { return !store_->routeLoading() && store_->routePresented(); }));
  EXPECT_GT(store_->shelvesModel()->rowCount(), 0);
  EXPECT_EQ(store_->discoveryContent().toStdString(), "browse");
  EXPECT_TRUE(gridCounts.empty());
}

TEST_F(BrowseListModelsTest, AHomePageWithNothingToPresentListsItsFirstItemsOnceAllCame) {
  testers_.clear();
  makeStore();
  repository_->onRestore = [] { return std::optional(testing::makeSession()); };
  repository_->onCatalog = [](MediaKind kind, bool) {
    return kind == MediaKind::series ? plainSeries() : Catalog(kind, {});
  };
  store_->start();
  ASSERT_TRUE(waitUntil([&] { return !store_->routeLoading() && store_->routePresented(); }));
  EXPECT_EQ(store_->shelvesModel()->rowCount(), 0);
  EXPECT_FALSE(store_->gridPending());
  EXPECT_EQ(store_->pagedItemsModel()->rowCount(), 36);
  EXPECT_EQ(store_->discoveryContent().toStdString(), "browse");
}

// The home page kept from the last start: shown while the catalogues load, until the build
// over all of them takes its place, and kept again only when that build differs from it.
class KeptHomePageTest : public BrowseListModelsTest {
 protected:
  // A page of two films under one shelf, for today in Istanbul unless `dayKey` says otherwise.
  StoredHomePage keptPage(std::string dayKey = {}) const {
    StoredHomePage page;
    page.dayKey = dayKey.empty() ? Discovery::dayKey(wall_->now()) : std::move(dayKey);
    page.hero = {makeKindItem("k1", MediaKind::movie, "Saklı Film")};
    page.shelves = {Shelf{"featured",
                          "2026 Filmleri",
                          {makeKindItem("k1", MediaKind::movie),
                           makeKindItem("k2", MediaKind::movie)}}};
    return page;
  }

  // A new store, restoring, whose catalogues wait for the test; the repository keeps `page`.
  void startHolding(std::optional<StoredHomePage> page) {
    testers_.clear();
    makeStore();
    repository_->calls.clear();
    repository_->keptHomePages.clear();
    repository_->holds.hold("catalog");
    repository_->onRestore = [] { return std::optional(testing::makeSession()); };
    repository_->onStoredHomePage = [page] { return page; };
    store_->start();
    settle();
    ASSERT_TRUE(waitUntil([&] { return repository_->count("storedHomePage") == 1; }));
  }

  void releaseCatalogues() {
    for (const MediaKind kind : {MediaKind::series, MediaKind::movie, MediaKind::live}) {
      ASSERT_TRUE(repository_->holds.release("catalog", std::string(rawValue(kind))));
    }
    ASSERT_TRUE(waitUntil([&] { return !store_->routeLoading() && store_->routePresented(); }));
  }

  std::size_t releases() const { return repository_->count("releaseCatalogueReads"); }
  QString heroTitle(int row = 0) const { return text(store_->heroItemsModel(), row, "title"); }
};

TEST_F(KeptHomePageTest, ItShowsUntilTheBuildOverEveryCatalogueTakesItsPlace) {
  startHolding(keptPage());
  ASSERT_TRUE(waitUntil([&] { return store_->routeShowsStoredPage(); }));
  EXPECT_EQ(heroTitle().toStdString(), "Saklı Film");
  EXPECT_EQ(store_->shelvesModel()->rowCount(), 1);
  EXPECT_EQ(store_->discoveryContent().toStdString(), "browse");
  EXPECT_FALSE(store_->gridPending());
  EXPECT_EQ(releases(), 0u) << "the catalogues are read before the page is on screen";
  store_->routeContentShown();
  store_->routeContentShown();
  EXPECT_EQ(releases(), 1u);

  // The series alone build a page with less on it: the kept one stays.
  ASSERT_TRUE(repository_->holds.release("catalog", std::string(rawValue(MediaKind::series))));
  waitFor(100);
  EXPECT_TRUE(store_->routeShowsStoredPage());
  EXPECT_EQ(heroTitle().toStdString(), "Saklı Film");

  ASSERT_TRUE(repository_->holds.release("catalog", std::string(rawValue(MediaKind::movie))));
  ASSERT_TRUE(repository_->holds.release("catalog", std::string(rawValue(MediaKind::live))));
  ASSERT_TRUE(waitUntil([&] { return !store_->routeLoading() && store_->routePresented(); }));
  EXPECT_FALSE(store_->routeShowsStoredPage());
  EXPECT_NE(heroTitle().toStdString(), "Saklı Film");
  EXPECT_GT(store_->shelvesModel()->rowCount(), 1);
  // The page built over all three differs from the kept one: it is kept for the next start.
  ASSERT_EQ(repository_->keptHomePages.size(), 1u);
  const auto& [kept, scope] = repository_->keptHomePages.front();
  EXPECT_EQ(scope, "acc-1:v1");
  EXPECT_EQ(kept.dayKey, Discovery::dayKey(wall_->now()));
  EXPECT_EQ(kept.hero.size(), static_cast<std::size_t>(store_->heroItemsModel()->rowCount()));
  EXPECT_EQ(kept.shelves.size(), static_cast<std::size_t>(store_->shelvesModel()->rowCount()));
}

TEST_F(KeptHomePageTest, AnEqualBuildChangesNoRowAndIsNotKeptAgain) {
  // The first start keeps what its build gave; the next one is handed that page.
  startHolding(std::nullopt);
  releaseCatalogues();
  ASSERT_EQ(repository_->keptHomePages.size(), 1u);
  const StoredHomePage built = repository_->keptHomePages.front().first;

  startHolding(built);
  ASSERT_TRUE(waitUntil([&] { return store_->routeShowsStoredPage(); }));
  QSignalSpy heroResets(store_->heroItemsModel(), &QAbstractItemModel::modelReset);
  QSignalSpy shelfResets(store_->shelvesModel(), &QAbstractItemModel::modelReset);
  QSignalSpy shelvesRemoved(store_->shelvesModel(), &QAbstractItemModel::rowsRemoved);
  repository_->keptHomePages.clear();
  releaseCatalogues();
  EXPECT_FALSE(store_->routeShowsStoredPage());
  EXPECT_EQ(heroResets.count(), 0);
  EXPECT_EQ(shelfResets.count(), 0);
  EXPECT_EQ(shelvesRemoved.count(), 0);
  EXPECT_TRUE(repository_->keptHomePages.empty());
}

TEST_F(KeptHomePageTest, APageThatIsNotShownReleasesTheCataloguesAtOnce) {
  struct Case {
    const char* name;
    std::optional<StoredHomePage> page;
  };
  StoredHomePage empty = keptPage();
  empty.hero.clear();
  empty.shelves.clear();
  for (const Case& c : {Case{"none kept", std::nullopt},
                        Case{"another day", keptPage("2020-01-01")},
                        Case{"nothing on it", empty}}) {
    SCOPED_TRACE(c.name);
    startHolding(c.page);
    ASSERT_TRUE(waitUntil([&] { return releases() == 1; }));
    EXPECT_FALSE(store_->routeShowsStoredPage());
    EXPECT_EQ(store_->discoveryContent().toStdString(), "loading");
    releaseCatalogues();
    EXPECT_EQ(repository_->keptHomePages.size(), 1u);
    repository_->keptHomePages.clear();
  }
}

TEST_F(KeptHomePageTest, TheCataloguesAreReleasedInAnyCaseAndAFailedOneEndsTheWait) {
  startHolding(keptPage());
  ASSERT_TRUE(waitUntil([&] { return store_->routeShowsStoredPage(); }));
  // No frame showed it (another route, a window that draws nothing): released all the same.
  ASSERT_TRUE(waitUntil([&] { return releases() == 1; }));

  // The channels fail to load: the films and series that came replace the kept page.
  repository_->onCatalog = [](MediaKind kind, bool) {
    if (kind == MediaKind::live) throw VelmoraError(VelmoraError::network);
    return demoCatalog(kind);
  };
  for (const MediaKind kind : {MediaKind::series, MediaKind::movie, MediaKind::live}) {
    ASSERT_TRUE(repository_->holds.release("catalog", std::string(rawValue(kind))));
  }
  ASSERT_TRUE(waitUntil([&] { return !store_->routeShowsStoredPage(); }));
  EXPECT_NE(heroTitle().toStdString(), "Saklı Film");
  EXPECT_TRUE(repository_->keptHomePages.empty()) << "a page without its channels was kept";
}

TEST_F(BrowseListModelsTest, CategoryRowsPageJumpAndFavourites) {
  store_->select(AppRoute::series);
  CategoryRowListModel* rows = store_->categoryRowsModel();
  store_->prepareCategoryRows();
  EXPECT_TRUE(rows->preparing());
  ASSERT_TRUE(waitUntil([&] { return !rows->preparing(); }));
  ASSERT_EQ(rows->rowCount(), 5);  // "Tümü" and the four genres
  EXPECT_EQ(rows->titleAt(0), "Tümü");
  EXPECT_EQ(rows->data(rows->index(0, 0), CategoryRowListModel::CountRole).toLongLong(), kSeries);
  EXPECT_TRUE(rows->data(rows->index(0, 0), CategoryRowListModel::CurrentRole).toBool());
  rows->setQuery("BELGE");
  ASSERT_EQ(rows->rowCount(), 1);
  store_->chooseCategoryRow(0);
  EXPECT_EQ(store_->browseSelection().category, "Belgesel");
  EXPECT_TRUE(rows->data(rows->index(0, 0), CategoryRowListModel::CurrentRole).toBool());
  rows->setQuery("yok");
  EXPECT_TRUE(rows->nothingFound());
  store_->prepareCategoryRows();  // opened again: the same rows, the search field empty
  EXPECT_FALSE(rows->preparing());
  EXPECT_EQ(rows->query(), "");
  EXPECT_EQ(rows->rowCount(), 5);

  // The page field of the series grid (9 pages).
  store_->selectCategory("", "");
  ASSERT_EQ(store_->pageCount(), 9);
  EXPECT_FALSE(store_->submitPageJump("0"));
  EXPECT_FALSE(store_->submitPageJump(" 3"));
  EXPECT_TRUE(store_->submitPageJump("+3"));
  EXPECT_EQ(store_->pageNumber(), 3);
  EXPECT_FALSE(store_->submitPageJump("3"));
  EXPECT_FALSE(store_->submitPageJump("10"));

  // A favourite toggled through a row shows in the row's role.
  repository_->onSetFavorite = [](const CatalogItem& item, bool favorited) {
    return favorited ? PersonalLibrary{{item}, {}} : PersonalLibrary{};
  };
  CatalogItemListModel* grid = store_->pagedItemsModel();
  const int favorite = grid->roleNames().key("favorite");
  EXPECT_FALSE(grid->data(grid->index(0, 0), favorite).toBool());
  QSignalSpy changed(grid, &QAbstractItemModel::dataChanged);
  store_->toggleFavoriteRow(grid, 0);
  ASSERT_TRUE(waitUntil([&] { return grid->data(grid->index(0, 0), favorite).toBool(); }));
  EXPECT_GE(changed.count(), 1);
}

TEST_F(BrowseListModelsTest, AScrollSaveCountsOnlyForTheViewOnShow) {
  store_->select(AppRoute::movies);
  const QString key = store_->scrollKey();
  EXPECT_TRUE(store_->saveScrollOffset(key, 420));
  EXPECT_EQ(store_->savedScrollOffset(), 420);
  EXPECT_TRUE(store_->saveScrollOffset(key, -30));  // elastic overscroll above the top
  EXPECT_EQ(store_->savedScrollOffset(), 0);
  store_->setPage(2);  // a new view: the old one's late report writes nothing
  EXPECT_FALSE(store_->saveScrollOffset(key, 300));
  EXPECT_EQ(store_->savedScrollOffset(), 0);
  EXPECT_TRUE(store_->saveScrollOffset(store_->scrollKey(), 120));
  store_->select(AppRoute::series);
  EXPECT_EQ(store_->savedScrollOffset(), 0);
  store_->select(AppRoute::movies);
  EXPECT_EQ(store_->savedScrollOffset(), 120);
}

}  // namespace
}  // namespace velmora
