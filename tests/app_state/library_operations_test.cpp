// Favourites, positions, watched marks, the welcome choice, the packages sheet and the last
// position at quit.
#include <string>
#include <vector>

#include <QTimer>

#include "app_state/operations_fixture.h"

namespace velmora {
namespace {

using testing::makeEpisode;
using testing::makeKindItem;
using testing::makeSession;

// Drives a signed-in store through writes to a fake repository, then checks the state the store
// shows, the events it reports and the calls that reached the repository. Several tests hold a
// call, start it, look at the state in between, then release the answer and let the event loop
// settle. The first suite signs in during SetUp, once its repository slots are filled; the welcome
// suite signs in inside each test, because the starting session differs.
const std::string kNetworkFailure = "Bağlantı kurulamadı. Lütfen tekrar dene.";

class LibraryOperationsTest : public testing::OperationsFixture {
 protected:
  void SetUp() override {
    // Must come first: the base fills onLibrary with an empty answer and makes the store, so
    // calling it later would overwrite the slot set below.
    OperationsFixture::SetUp();
    // The service's library: whatever the writes made of it.
    repository_->onLibrary = [this] { return serviceLibrary_; };
    repository_->onSetFavorite = [this](const CatalogItem& item, bool favorited) {
      CatalogItem stored = item;
      // An episode is stored as its series: a write for e1 of s1 leaves a series item s1 in the
      // list.
      if (item.kind == MediaKind::episode) {
        stored = makeKindItem(item.seriesID, MediaKind::series);
      }
      auto& list = serviceLibrary_.favorites;
      // Erasing before adding keeps a repeated favourite to one entry, and makes removal the erase
      // alone.
      std::erase(list, stored);
      if (favorited) list.push_back(stored);
      return serviceLibrary_;
    };
    // Last, because it starts the store, and the calls made at start-up should already meet the
    // slots above.
    signIn();
  }

  PersonalLibrary serviceLibrary_;
};

TEST_F(LibraryOperationsTest, ADoubleClickSendsOneWrite) {
  // The hold keeps the first write open, so the second toggle meets a write in flight for the same
  // key.
  repository_->holds.hold("setFavorite");
  const CatalogItem film = makeKindItem("m1", MediaKind::movie);
  store_->toggleFavorite(film);
  store_->toggleFavorite(film);
  EXPECT_EQ(repository_->count("setFavorite"), 1u);
  EXPECT_TRUE(store_->favoriteWrites().contains(film.key()));
  EXPECT_FALSE(store_->isFavorite(film));  // never changed before the answer
  repository_->holds.releaseAll();
  settle();
  // Also shows that the second toggle was dropped and not queued: run afterwards, it would have
  // turned the favourite off again.
  EXPECT_TRUE(store_->isFavorite(film));
  EXPECT_TRUE(store_->favoriteWrites().empty());
  ASSERT_TRUE(analytics_->last("add_to_wishlist"));
  EXPECT_EQ(analytics_->last("add_to_wishlist")->epoch, 1);

  // The key is free again and the film is now a favourite, so this toggle sends a removal.
  store_->toggleFavorite(film);
  settle();
  EXPECT_FALSE(store_->isFavorite(film));
  EXPECT_EQ(analytics_->count("remove_from_wishlist"), 1u);
}

TEST_F(LibraryOperationsTest, FavouringAnEpisodeFavoursItsSeries) {
  repository_->holds.hold("setFavorite");
  const CatalogItem episode = makeEpisode("e1", "s1");
  store_->toggleFavorite(episode);
  // The pending mark is keyed by the series, not by e1.
  EXPECT_TRUE(store_->favoriteWrites().contains("series:s1"));
  repository_->holds.releaseAll();
  settle();
  // The library holds only the series item, so an episode is looked up through its seriesID.
  EXPECT_TRUE(store_->isFavorite(episode));
  EXPECT_TRUE(store_->isFavorite(makeKindItem("s1", MediaKind::series)));
  // The same series under another scope is another series.
  CatalogItem elsewhere = episode;
  // The series id is still s1 and the stored favourite has scope acc-1:v1, so a match on ids alone
  // would wrongly succeed.
  elsewhere.scope = "acc-1:v2";
  EXPECT_FALSE(store_->isFavorite(elsewhere));
}

TEST_F(LibraryOperationsTest, AnUnchangedLibraryRenewsNothingButStillReports) {
  repository_->onSetFavorite = [this](const CatalogItem&, bool) { return serviceLibrary_; };
  const UUID revision = store_->catalogRevision();
  store_->toggleFavorite(makeKindItem("m1", MediaKind::movie));
  settle();
  EXPECT_EQ(store_->catalogRevision(), revision);
  // The event follows the answered write, not a difference in the library.
  EXPECT_EQ(analytics_->count("add_to_wishlist"), 1u);
}

TEST_F(LibraryOperationsTest, AViewerSwitchDuringAWriteDropsItsAnswer) {
  repository_->holds.hold("setFavorite");
  const CatalogItem film = makeKindItem("m1", MediaKind::movie);
  store_->toggleFavorite(film);
  repository_->onLibrary = [] { return PersonalLibrary{}; };  // the new viewer's library
  auto switched = run(store_->selectViewer(UUID::random(), "acc-1"));
  ASSERT_FALSE(switched.error);
  EXPECT_TRUE(store_->favoriteWrites().empty());  // emptied by the switch
  // A write of the new viewer for the same key is under way when the old answer arrives.
  repository_->holds.hold("setFavorite");
  // The film is no favourite for the new viewer, so two favouring writes with one key are now
  // open, one per viewer.
  store_->toggleFavorite(film);
  ASSERT_TRUE(repository_->holds.release("setFavorite"));
  settle();
  EXPECT_FALSE(store_->isFavorite(film));
  EXPECT_EQ(analytics_->count("add_to_wishlist"), 0u);
  EXPECT_TRUE(store_->favoriteWrites().contains(film.key()));  // not removed by the old write
  repository_->holds.releaseAll();
  settle();
  EXPECT_TRUE(store_->favoriteWrites().empty());
}

TEST_F(LibraryOperationsTest, AFailedWriteShowsItsText) {
  // The return type is spelled out because a lambda that only throws would be deduced as void.
  repository_->onSetFavorite = [](const CatalogItem&, bool) -> PersonalLibrary {
    throw VelmoraError(VelmoraError::network);
  };
  store_->toggleFavorite(makeKindItem("m1", MediaKind::movie));
  settle();
  EXPECT_EQ(store_->error(), kNetworkFailure);
  // A failure clears the pending mark too; otherwise the key would stay blocked for later toggles.
  EXPECT_TRUE(store_->favoriteWrites().empty());
}

TEST_F(LibraryOperationsTest, ASavedPositionRefreshesTheShelfOnlyOnceThePlayerClosed) {
  const CatalogItem film = makeKindItem("m1", MediaKind::movie);
  repository_->onPlayback = [](const CatalogItem& item) {
    return PlaybackRequest(item, "https://panel/m1", 900'000'000, 0, std::nullopt, "acc-1:v1");
  };
  store_->play(film);
  settle();
  ASSERT_TRUE(store_->playback());
  // Counted after playback has opened, so shelf reads made by signing in or opening do not blur
  // the comparison.
  const std::size_t shelves = repository_->count("recentPlayback");
  run(store_->saveProgress(film, 30, 100, store_->viewerRevision(), store_->generation()));
  EXPECT_EQ(repository_->count("recentPlayback"), shelves);
  store_->closePlayback();
  run(store_->saveProgress(film, 40, 100, store_->viewerRevision(), store_->generation()));
  EXPECT_EQ(repository_->count("recentPlayback"), shelves + 1);
  ASSERT_EQ(repository_->savedProgress.size(), 2u);
  EXPECT_EQ(repository_->savedProgress[1].seconds, 40);

  // A report read under another viewer or session is not saved at all.
  run(store_->saveProgress(film, 50, 100, UUID::random(), store_->generation()));
  // Each of the two calls has one wrong token and one right one, so either mismatch alone is
  // enough to refuse the save.
  run(store_->saveProgress(film, 50, 100, store_->viewerRevision(), UUID::random()));
  EXPECT_EQ(repository_->savedProgress.size(), 2u);
}

TEST_F(LibraryOperationsTest, QuittingWaitsForThePositionBeingSaved) {
  const CatalogItem film = makeKindItem("m1", MediaKind::movie);
  const UUID viewer = store_->viewerRevision();
  const UUID generation = store_->generation();
  // The lambda reads these locals by reference when the quit asks for a position, so it must be
  // unset before they leave scope.
  store_->setQuitPositionSource([&] {
    return std::optional(AppStore::PositionReport{film, 95, 100, viewer, generation});
  });
  repository_->holds.hold("saveProgress");
  // The save is answered while quitting waits.
  QTimer::singleShot(30, [this] { repository_->holds.release("saveProgress"); });
  // The release comes from a 30 ms timer, so this call has to keep the event loop turning while it
  // waits, well inside its 5 s bound.
  EXPECT_TRUE(store_->saveProgressBeforeQuit(5));
  ASSERT_EQ(repository_->savedProgress.size(), 1u);
  EXPECT_EQ(repository_->savedProgress[0].seconds, 95);
  EXPECT_EQ(repository_->count("saveProgress:done"), 1u);

  // A save that never ends holds the quit up no longer than the bound.
  store_->setQuitPositionSource(nullptr);
  // capture() starts the save without waiting for it, whereas run() would wait for its end.
  auto hanging = testing::capture(store_->saveProgress(film, 96, 100, viewer, generation));
  EXPECT_EQ(store_->pendingProgressSaves(), 1);
  EXPECT_FALSE(store_->saveProgressBeforeQuit(0.05));
}

TEST_F(LibraryOperationsTest, WatchedMarksGoToTheRepository) {
  run(store_->markWatched(makeEpisode("e1", "s1")));
  ASSERT_EQ(repository_->watched.size(), 1u);
  // Unlike a favourite, the mark stays with the episode and is not moved to its series.
  EXPECT_EQ(repository_->watched[0].id, "e1");
}

TEST_F(LibraryOperationsTest, PackagesOpenOnlyForAnAccountOutsideASignOut) {
  store_->openPackages();
  EXPECT_TRUE(store_->showPackages());
  EXPECT_EQ(analytics_->count("package_open"), 1u);
  run(store_->signOut());
  store_->openPackages();
  // Shows two things: signing out closed the sheet opened above, and the second call did not open
  // it again.
  EXPECT_FALSE(store_->showPackages());
  EXPECT_EQ(analytics_->count("package_open"), 1u);
}

class WelcomeChoiceTest : public testing::OperationsFixture {};

TEST_F(WelcomeChoiceTest, AnAppliedChoiceForAnAccountThatMayNowPlayLoadsTheCatalogues) {
  SessionState waiting = makeSession("acc-1", "acc-1:v1", /*canPlay=*/false);
  waiting.welcomeOffer = WelcomeOffer{};
  waiting.welcomeOffer->state = "pending";
  waiting.welcomeOffer->eligible = true;
  signIn(waiting);
  ASSERT_TRUE(store_->showWelcome());
  // Nothing was loaded for a session that may not play, so the three loads counted at the end come
  // from the choice.
  EXPECT_EQ(repository_->count("catalog"), 0u);

  repository_->onChooseWelcome = [](bool) { return makeSession(); };
  analytics_->currentEpoch = 1;
  repository_->holds.hold("chooseWelcome");
  auto chosen = testing::capture(store_->chooseWelcome(true));
  analytics_->currentEpoch = 2;  // consent changed while the choice was sent
  repository_->holds.releaseAll();
  auto outcome = run(std::move(chosen));
  // Two layers: run() wraps the captured task, whose result is itself an outcome, and both must
  // hold a value before the bool is read.
  ASSERT_TRUE(outcome.value && outcome.value->value);
  EXPECT_TRUE(*outcome.value->value);
  EXPECT_FALSE(store_->showWelcome());
  ASSERT_TRUE(analytics_->last("welcome_offer_select"));
  // The event carries the epoch from when the choice was made, 1, and not the 2 in force when the
  // answer came.
  EXPECT_EQ(analytics_->last("welcome_offer_select")->epoch, 1);
  // The catalogues may still be loading when the choice returns, so they are waited for before the
  // calls are counted.
  ASSERT_TRUE(waitUntil([&] { return store_->catalogs().size() == 3; }));
  EXPECT_EQ(repository_->count("catalog"), 3u);
}

TEST_F(WelcomeChoiceTest, AChoiceAnsweredForAnotherScopeOrAccountIsNotApplied) {
  struct Row {
    const char* name;
    SessionState answer;
  };
  // Each row differs from the waiting session in one respect only, so scope and account are each
  // tested alone.
  const std::vector<Row> rows = {{"another scope", makeSession("acc-1", "acc-1:v9")},
                                 {"another account", makeSession("acc-2", "acc-1:v1")}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh store for each row, so nothing left by the previous sign-in affects this one.
    makeStore();
    SessionState waiting = makeSession();
    waiting.welcomeOffer = WelcomeOffer{};
    waiting.welcomeOffer->state = "pending";
    waiting.welcomeOffer->eligible = true;
    signIn(waiting);
    repository_->onChooseWelcome = [&row](bool) { return row.answer; };
    auto outcome = run(store_->chooseWelcome(false));
    ASSERT_TRUE(outcome.value);
    EXPECT_FALSE(*outcome.value);
    EXPECT_TRUE(store_->showWelcome());
    EXPECT_FALSE(store_->error());
    // Tells only for the first row, v9 against v1; the second row's answer has the same scope, and
    // there the offer still showing is the evidence.
    EXPECT_EQ(store_->session()->sourceScope, "acc-1:v1");
  }
}

TEST_F(WelcomeChoiceTest, AFailedChoiceShowsItsText) {
  signIn();
  repository_->onChooseWelcome = [](bool) -> SessionState {
    throw VelmoraError(VelmoraError::network);
  };
  auto outcome = run(store_->chooseWelcome(false));
  ASSERT_TRUE(outcome.value);
  // The exception does not leave the task: the caller gets a plain false and the text goes to
  // error().
  EXPECT_FALSE(*outcome.value);
  EXPECT_EQ(store_->error(), kNetworkFailure);
}

}  // namespace
}  // namespace velmora
