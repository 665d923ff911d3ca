// Navigation and the catalogue, library and continue-watching loads, with replies released in
// the order each test chooses.
#include <algorithm>
#include <string>
#include <vector>

#include "app_state/operations_fixture.h"

namespace velmora {
namespace {

using testing::makeCatalog;
using testing::makeKindItem;
using testing::makeSession;

// Compared whole with `store_->error()`, so the tests below check the exact sentence shown for
// `VelmoraError::network`, not just that some error is set.
const std::string kNetworkFailure = "Bağlantı kurulamadı. Lütfen tekrar dene.";

// Keeps the items' order, so comparing two id lists checks the order as well as the contents.
std::vector<std::string> ids(const std::vector<CatalogItem>& items) {
  std::vector<std::string> out;
  for (const CatalogItem& item : items) out.push_back(item.id);
  return out;
}

// Each kind answers with a different number of items (two films, one series, three channels), so a
// size or an id list shows which catalogue was published.
class CatalogLoadingTest : public testing::OperationsFixture {
 protected:
  void SetUp() override {
    OperationsFixture::SetUp();
    // This default ignores the force flag. A test replaces the handler before signing in to shape
    // the first load, or afterwards to shape only a reload.
    repository_->onCatalog = [](MediaKind kind, bool) {
      switch (kind) {
        case MediaKind::movie: return makeCatalog(kind, {"m1", "m2"});
        case MediaKind::series: return makeCatalog(kind, {"s1"});
        default: return makeCatalog(kind, {"l1", "l2", "l3"});
      }
    };
  }

  // Signs in with every load held, so the test releases them.
  void signInHeld(const SessionState& session = makeSession()) {
    // The holds must be in place before `start()`, because the restored session sets the loads
    // off. One hold on "catalog" covers the calls for all three kinds.
    for (const char* name : {"catalog", "library", "recentPlayback"}) repository_->holds.hold(name);
    // The session is captured by value because the handler stays in the repository after this
    // method returns, when a session made by the default argument no longer exists.
    repository_->onRestore = [session] { return std::optional(session); };
    store_->start();
    settle();
    ASSERT_TRUE(store_->session());
  }
  // The label picks one call among several waiting under the same name, such as "series" among the
  // three catalogue calls. Settling is enough to see the shelf or an error, but a published
  // catalogue may come later, so tests wait for it with `waitUntil`.
  void release(const std::string& name, const std::optional<std::string>& label = {}) {
    ASSERT_TRUE(repository_->holds.release(name, label)) << name;
    settle();
  }
};

// The screens a restored session brings are built from later events; the catalogue calls must
// already be with the repository by then, so it works while they are built.
TEST_F(CatalogLoadingTest, TheCataloguesAreAskedForBeforeTheSessionsScreensAreBuilt) {
  for (const char* name : {"catalog", "library", "recentPlayback"}) repository_->holds.hold(name);
  repository_->onRestore = [] { return std::optional(makeSession()); };
  std::optional<std::size_t> askedWhenBuilt;
  // The queued connection runs the slot from a later event, as the screens are, and not inside the
  // emit. A direct one would count the calls at the moment the signal is sent, which is not the
  // moment this test is about.
  QObject::connect(
      store_.get(), &AppStore::sessionChanged, store_.get(),
      [&] {
        // Only the first signal is recorded, so a later one cannot replace an early, too low count
        // with a higher one.
        if (!askedWhenBuilt) askedWhenBuilt = repository_->holds.waiting("catalog");
      },
      Qt::QueuedConnection);
  store_->start();
  settle();
  ASSERT_TRUE(store_->session());
  // One call per kind. An empty optional fails here too, so this also proves that the signal
  // arrived.
  EXPECT_EQ(askedWhenBuilt, 3u);
}

TEST_F(CatalogLoadingTest, FiveChildrenLoadAtOnceAndOneFailingLeavesTheOthersPublished) {
  repository_->onCatalog = [](MediaKind kind, bool) -> Catalog {
    if (kind == MediaKind::series) throw VelmoraError(VelmoraError::network);
    // One item per kind, "movie-1" for instance, which is why every load event below must report a
    // `result_count` of 1.
    return makeCatalog(kind, {std::string(rawValue(kind)) + "-1"});
  };
  repository_->onRecentPlayback = [] { return std::vector{makeKindItem("m9", MediaKind::movie)}; };
  signInHeld();
  // All five requests are out before any answers.
  EXPECT_EQ(repository_->holds.waiting("catalog"), 3u);
  EXPECT_EQ(repository_->holds.waiting("library"), 1u);
  EXPECT_EQ(repository_->holds.waiting("recentPlayback"), 1u);
  EXPECT_EQ(store_->loadingKinds(),
            (std::set{MediaKind::movie, MediaKind::series, MediaKind::live}));

  // The shelf is published while all three catalogues are still held, so it does not wait for
  // them.
  release("recentPlayback");
  EXPECT_EQ(ids(store_->continueWatching()), std::vector<std::string>{"m9"});
  release("catalog", "series");
  EXPECT_EQ(store_->error(), kNetworkFailure);  // no older series catalogue to fall back on
  // The film and live catalogues are still held at this point, so `initialLoading()` does not mean
  // that some kind is loading. `loadingKinds()` tells that.
  EXPECT_TRUE(store_->initialLoading() == false);
  release("catalog", "movie");
  release("library");
  release("catalog", "live");
  ASSERT_TRUE(waitUntil([&] { return store_->loadingKinds().empty(); }));

  EXPECT_EQ(store_->catalogs().size(), 2u);
  // A kind that failed has no entry at all, not an empty catalogue. It still leaves
  // `loadingKinds()`, or the wait above would not end.
  EXPECT_FALSE(store_->catalogs().contains(MediaKind::series));
  // Collects the kind named by each load event. The series must be absent from the list, since a
  // failed load sends no event.
  std::vector<std::string> loaded;
  for (const auto& event : analytics_->events) {
    if (event.name != "catalog_page_loaded") continue;
    ASSERT_EQ(event.parameters.size(), 2u);
    EXPECT_EQ(event.parameters[0].first, "result_count");
    EXPECT_EQ(std::get<std::int64_t>(event.parameters[0].second), 1);
    loaded.push_back(std::get<std::string>(event.parameters[1].second));
    EXPECT_EQ(event.epoch, 1);  // the epoch taken when the load began
  }
  // Each kind is published when its own work ends, in no set order.
  std::sort(loaded.begin(), loaded.end());
  EXPECT_EQ(loaded, (std::vector<std::string>{"live", "movie"}));
}

TEST_F(CatalogLoadingTest, CombinedItemsKeepTheirOrderWhicheverKindFinishesFirst) {
  signInHeld();
  // The replies come as series, live, movie, while the combined list runs movie, series, live. A
  // list appended to in order of arrival would end with m1, m2 and fail the last comparison.
  release("catalog", "series");
  ASSERT_TRUE(waitUntil([&] { return store_->catalogs().contains(MediaKind::series); }));
  EXPECT_EQ(ids(store_->combinedItems().items()), std::vector<std::string>{"s1"});
  release("catalog", "live");
  ASSERT_TRUE(waitUntil([&] { return store_->catalogs().contains(MediaKind::live); }));
  EXPECT_EQ(ids(store_->combinedItems().items()),
            (std::vector<std::string>{"s1", "l1", "l2", "l3"}));
  // Held as a value, so the check below compares the directory from before the film catalogue with
  // the one after it.
  const ChannelDirectory channels = store_->channels();
  release("catalog", "movie");
  ASSERT_TRUE(waitUntil([&] { return store_->catalogs().contains(MediaKind::movie); }));
  EXPECT_EQ(ids(store_->combinedItems().items()),
            (std::vector<std::string>{"m1", "m2", "s1", "l1", "l2", "l3"}));
  // A live catalogue replaced the directory; a film catalogue left it alone.
  EXPECT_TRUE(store_->channels() == channels);
  // Rules out that the two directories are equal only because both are empty.
  EXPECT_FALSE(store_->channels() == ChannelDirectory());
}

TEST_F(CatalogLoadingTest, ALoadThatRunsIsNeverJoinedOrRestarted) {
  signInHeld();
  // Counted while the first load is held, so any further request would raise the number.
  const std::size_t before = repository_->count("catalog");
  // Even a forced load gives way to the one already running. The task is captured, not run to its
  // end, so the test can go on while the first load is held.
  auto forced = testing::capture(store_->loadCatalogs(true));
  settle();
  EXPECT_EQ(repository_->count("catalog"), before);  // returned at once, started nothing
  repository_->holds.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return store_->loadingKinds().empty(); }));
  EXPECT_EQ(store_->catalogs().size(), 3u);
}

TEST_F(CatalogLoadingTest, AForcedReloadThatFailsKeepsTheOlderCatalogueWithoutAWord) {
  signIn();
  ASSERT_EQ(store_->catalogs().at(MediaKind::live).items().size(), 3u);
  // Replaced after the sign-in load, so the check of the force flag applies to the reload alone.
  repository_->onCatalog = [](MediaKind kind, bool force) -> Catalog {
    EXPECT_TRUE(force);
    if (kind == MediaKind::live) throw VelmoraError(VelmoraError::network);
    return makeCatalog(kind, {"x"});
  };
  run(store_->loadCatalogs(true));
  // The live catalogue keeps its three channels from sign-in while the films go from two items to
  // one, so a failing kind does not stop the others from being replaced.
  EXPECT_EQ(store_->catalogs().at(MediaKind::live).items().size(), 3u);
  EXPECT_EQ(store_->catalogs().at(MediaKind::movie).items().size(), 1u);
  // With an older catalogue to fall back on the failure stays silent. The same error is shown when
  // there is none.
  EXPECT_FALSE(store_->error());
  EXPECT_TRUE(store_->loadingKinds().empty());
}

// The banner's "Tekrar dene": the failure's text goes as the retry starts, comes back when
// the retry fails too, and stays away once it loads.
TEST_F(CatalogLoadingTest, ARetryDismissesTheFailureTextUnlessItFailsAgain) {
  // Captured by reference, so setting it to false later changes the answers of the handler already
  // installed.
  bool failing = true;
  repository_->onCatalog = [&failing](MediaKind kind, bool) -> Catalog {
    if (failing) throw VelmoraError(VelmoraError::network);
    return makeCatalog(kind, {"x"});
  };
  signIn();
  ASSERT_EQ(store_->error(), kNetworkFailure);

  // The hold keeps the retry between its start and its failure. Without it the text could be back
  // before the check that it has gone.
  repository_->holds.hold("catalog");
  store_->reloadCatalogs();
  settle();
  EXPECT_FALSE(store_->error());
  repository_->holds.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return store_->loadingKinds().empty(); }));
  EXPECT_EQ(store_->error(), kNetworkFailure);

  failing = false;
  store_->reloadCatalogs();
  // Every load so far failed and published nothing, so three catalogues can only come from this
  // retry.
  ASSERT_TRUE(waitUntil([&] { return store_->catalogs().size() == 3u; }));
  EXPECT_FALSE(store_->error());
}

TEST_F(CatalogLoadingTest, FixtureModeLoadsAsUsualWithoutTheEvent) {
  // Emptied before the store is made, so the last check shows whether a store in fixture mode
  // installs a bridge.
  analytics_->bridge = {};
  makeStore(/*fixtureMode=*/true);
  signIn();
  EXPECT_EQ(store_->catalogs().size(), 3u);
  EXPECT_EQ(analytics_->count("catalog_page_loaded"), 0u);
  EXPECT_FALSE(analytics_->bridge);  // no metric bridge either
}

TEST_F(CatalogLoadingTest, NothingLoadsForAnAccountThatMayNotPlay) {
  signIn(makeSession("acc-1", "acc-1:v1", /*canPlay=*/false));
  EXPECT_EQ(repository_->count("catalog"), 0u);
  // Asking directly, even with force, reaches the repository no more than signing in does, so the
  // loads check the right to play themselves.
  run(store_->loadCatalogs(true));
  run(store_->refreshContinueWatching());
  EXPECT_EQ(repository_->count("catalog"), 0u);
  EXPECT_EQ(repository_->count("recentPlayback"), 0u);
  EXPECT_TRUE(store_->catalogs().empty());
}

TEST_F(CatalogLoadingTest, WithoutAnAccountTheShelfIsNotAskedFor) {
  run(store_->refreshContinueWatching());
  run(store_->loadCatalogs(false));
  // No call of any name was made: both tasks end on their own when there is no session.
  EXPECT_TRUE(repository_->calls.empty());
}

TEST_F(CatalogLoadingTest, ResultsArrivingAfterASignOutChangeNothing) {
  signInHeld();
  // The sign-out must come before the release, so that all the replies arrive for a session that
  // has ended.
  run(store_->signOut());
  repository_->holds.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return true; }));
  // That nothing happens cannot be waited for as a condition, so the late replies get a fixed time
  // to show an effect.
  waitFor(20);
  EXPECT_TRUE(store_->catalogs().empty());
  EXPECT_TRUE(store_->loadingKinds().empty());
  EXPECT_FALSE(store_->error());
  EXPECT_EQ(analytics_->count("catalog_page_loaded"), 0u);
}

TEST_F(CatalogLoadingTest, RoutesOtherThanTheAccountNeedAnAccountThatMayPlay) {
  struct Row {
    const char* name;
    std::optional<SessionState> session;
    AppRoute asked;
    AppRoute landed;
  };
  const std::vector<Row> rows = {
      {"no account", std::nullopt, AppRoute::movies, AppRoute::account},
      {"an account whose access lapsed", makeSession("acc-1", "acc-1:v1", false), AppRoute::movies,
       AppRoute::account},
      {"the account page without an account", std::nullopt, AppRoute::account, AppRoute::account},
      {"an account that may play", makeSession(), AppRoute::series, AppRoute::series},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new store for each row, so no session or route carries over from the row before.
    makeStore();
    analytics_->screens.clear();
    if (row.session) signIn(*row.session);
    store_->setNotice("x");
    // Read just before `select()`, so a change in it can only come from the navigation.
    const UUID inspection = store_->inspection();
    store_->select(row.asked);
    EXPECT_EQ(store_->route(), row.landed);
    // The screen view is for the route asked for, also when redirected.
    ASSERT_FALSE(analytics_->screens.empty());
    EXPECT_EQ(analytics_->screens.back(), rawValue(row.asked));
    // A redirected selection leaves the inspection as it was, and one that lands where it was
    // asked to replaces it. Films without an account land on the account page and keep the value;
    // the account page without an account is no redirect, so the value changes.
    const bool redirected = row.asked != row.landed;
    EXPECT_EQ(store_->inspection() == inspection, redirected);
  }
}

TEST_F(CatalogLoadingTest, ARedirectedSelectionKeepsTheErrorText) {
  signIn(makeSession("acc-1", "acc-1:v1", false));
  // The return type is spelled out because a lambda that only throws would otherwise be deduced to
  // return void and would not fit the handler.
  repository_->onSeriesDetail = [](const CatalogItem&) -> SeriesDetail {
    throw VelmoraError(VelmoraError::network);
  };
  // No catalogue loads for this account, so a failing series detail is what puts an error text in
  // place.
  store_->inspect(makeKindItem("s1", MediaKind::series));
  settle();
  ASSERT_EQ(store_->error(), kNetworkFailure);
  store_->select(AppRoute::movies);
  EXPECT_EQ(store_->error(), kNetworkFailure);
}

TEST_F(CatalogLoadingTest, OnlyTheNewerOfTwoShelfRequestsPublishes) {
  signIn();
  repository_->holds.hold("recentPlayback");
  // An answer is taken when a held call is released, not when it is made. The later request is
  // released first and so gets "newer".
  std::vector<std::string> answers = {"newer", "older"};  // in the order they are released
  repository_->onRecentPlayback = [&] {
    const std::string id = answers.front();
    answers.erase(answers.begin());
    return std::vector{makeKindItem(id, MediaKind::movie)};
  };
  auto older = testing::capture(store_->refreshContinueWatching());
  auto newer = testing::capture(store_->refreshContinueWatching());
  ASSERT_EQ(repository_->holds.waiting("recentPlayback"), 2u);
  ASSERT_TRUE(repository_->holds.releaseLatest("recentPlayback"));
  settle();
  EXPECT_EQ(ids(store_->continueWatching()), std::vector<std::string>{"newer"});
  // The older request now answers with a different item, so an unchanged shelf proves that its
  // result was dropped.
  ASSERT_TRUE(repository_->holds.release("recentPlayback"));
  settle();
  EXPECT_EQ(ids(store_->continueWatching()), std::vector<std::string>{"newer"});
}

TEST_F(CatalogLoadingTest, AnUnchangedShelfOrLibraryPublishesNothing) {
  repository_->onRecentPlayback = [] { return std::vector{makeKindItem("m1", MediaKind::movie)}; };
  repository_->onLibrary = [] {
    return PersonalLibrary{{makeKindItem("m1", MediaKind::movie)}, {}};
  };
  signIn();
  int shelf = 0;
  int library = 0;
  // Connected after the sign-in, whose first load does fill the shelf and the library and would be
  // counted.
  QObject::connect(store_.get(), &AppStore::continueWatchingChanged, [&] { ++shelf; });
  QObject::connect(store_.get(), &AppStore::libraryChanged, [&] { ++library; });
  const UUID revision = store_->catalogRevision();
  // The handlers build new but equal values on each call, so what counts is the content. Forcing
  // the library load makes no difference.
  run(store_->refreshContinueWatching());
  run(store_->refreshLibrary(true));
  EXPECT_EQ(shelf, 0);
  EXPECT_EQ(library, 0);
  EXPECT_EQ(store_->catalogRevision(), revision);
}

TEST_F(CatalogLoadingTest, ALibraryFailureIsShownOnlyOnTheFavouritesRoute) {
  signIn();
  repository_->onLibrary = []() -> PersonalLibrary { throw VelmoraError(VelmoraError::network); };
  // Still off the favourites page here, so the failure must leave no text.
  run(store_->refreshLibrary(false));
  EXPECT_FALSE(store_->error());
  store_->select(AppRoute::favorites);
  run(store_->refreshLibrary(false));
  EXPECT_EQ(store_->error(), kNetworkFailure);
}

TEST_F(CatalogLoadingTest, AViewerSwitchClearsAndReloadsEvenForTheSameViewer) {
  const PersonalLibrary favourites{{makeKindItem("m1", MediaKind::movie)}, {}};
  repository_->onLibrary = [&] { return favourites; };
  repository_->onRecentPlayback = [] { return std::vector{makeKindItem("m1", MediaKind::movie)}; };
  signIn();
  ASSERT_EQ(store_->library(), favourites);
  const UUID viewerRevision = store_->viewerRevision();

  // Held so that the emptied state can be seen between the switch and the reload. With immediate
  // answers the old content could be back before the checks.
  repository_->holds.hold("library");
  repository_->holds.hold("recentPlayback");
  auto outcome = testing::capture(store_->selectViewer(std::nullopt, "acc-1"));
  settle();
  EXPECT_NE(store_->viewerRevision(), viewerRevision);
  EXPECT_TRUE(store_->library().favorites.empty());
  EXPECT_TRUE(store_->continueWatching().empty());
  repository_->holds.releaseAll();
  settle();
  // The reload brings back the same content as before, so the lists were really cleared and filled
  // again even though nothing differs in the end.
  EXPECT_EQ(store_->library(), favourites);
  EXPECT_EQ(store_->continueWatching().size(), 1u);
}

TEST_F(CatalogLoadingTest, ALibraryLoadedForThePreviousViewerIsDropped) {
  signIn();
  repository_->holds.hold("library");
  repository_->onLibrary = [] {
    return PersonalLibrary{{makeKindItem("old", MediaKind::movie)}, {}};
  };
  auto stale = testing::capture(store_->refreshLibrary(true));
  settle();
  // Later library calls pass from here on, while the one already held stays waiting until it is
  // released below, after the switch.
  repository_->holds.stopHolding("library");
  repository_->onSelectViewer = [this](std::optional<UUID>) {
    repository_->onLibrary = [] { return PersonalLibrary{}; };
  };
  auto viewer = UUID::random();
  auto switched = run(store_->selectViewer(viewer, "acc-1"));
  ASSERT_FALSE(switched.error);
  EXPECT_EQ(store_->activeViewerID(), viewer);
  ASSERT_TRUE(repository_->holds.release("library"));
  settle();
  EXPECT_TRUE(store_->library().favorites.empty());
}

TEST_F(CatalogLoadingTest, AViewerOfAnotherAccountIsStale) {
  signIn();
  // The session belongs to "acc-1", so the account id passed in does not match and the switch is
  // refused before the repository is asked.
  auto outcome = run(store_->selectViewer(std::nullopt, "acc-2"));
  ASSERT_TRUE(outcome.errorAs<VelmoraError>());
  EXPECT_EQ(outcome.errorAs<VelmoraError>()->errorCase(), VelmoraError::staleSource);
  EXPECT_EQ(repository_->count("selectViewer"), 0u);

  // The account changes while the repository switches: stale again, nothing published.
  repository_->holds.hold("selectViewer");
  // Read before the sign-out, so the comparison at the end covers both the sign-out and the late
  // reply: neither may change the viewer revision.
  const UUID revision = store_->viewerRevision();
  auto late = testing::capture(store_->selectViewer(std::nullopt, "acc-1"));
  settle();
  run(store_->signOut());
  repository_->holds.releaseAll();
  settle();
  EXPECT_EQ(store_->viewerRevision(), revision);
}

}  // namespace
}  // namespace velmora
