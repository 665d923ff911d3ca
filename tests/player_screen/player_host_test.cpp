// The root view's player host on the real store (fake repository): one screen per scope and
// item, kept across a renewed request; the callbacks reach the store.

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include "app/player/player_host.h"
#include "app/state/app_store.h"
#include "common/fake_repository.h"
#include "core/async/manual_clock.h"
#include "player_controller/controller_fixture.h"

namespace velmora {
namespace {

CatalogItem film(std::string id) {
  return CatalogItem(std::move(id), MediaKind::movie, "Film", "c", "", "", "mp4", "acc:1", "", 0, 0,
                     "", "", 0);
}

class PlayerHostTest : public ::testing::Test {
 protected:
  PlayerHostTest() {
    AppStoreEnvironment environment;
    environment.clock = clock;
    store = std::make_unique<AppStore>(repository, std::move(environment));
    host.setScreenFactory([this](const PlaybackRequest& request, const UUID& revision) {
      PlaybackEnvironment playback;
      playback.clock = clock;
      playback.uptime = clock;
      engines.push_back(std::make_shared<testing::FakeEngine>());
      return std::make_unique<PlayerScreenState>(request, revision, playback, engines.back());
    });
    host.setStore(store.get());
  }

  static PlaybackRequest request(std::string id, std::string scope, Date expiresAt = 5000) {
    return PlaybackRequest(film(std::move(id)), "http://panel/x", expiresAt, 0, std::nullopt,
                           std::move(scope));
  }

  static void settle() { testing::VirtualPlayback::settle(); }
  // Store work that hops through worker threads: the event loop runs until `done`, 10 s at most.
  static void waitFor(const std::function<bool()>& done) {
    for (int round = 0; round < 2000 && !done(); ++round) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QThread::msleep(5);
    }
  }

  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1000);
  std::shared_ptr<testing::FakeRepository> repository = std::make_shared<testing::FakeRepository>();
  std::unique_ptr<AppStore> store;
  std::vector<std::shared_ptr<testing::FakeEngine>> engines;
  PlayerHost host;
};

TEST_F(PlayerHostTest, OneScreenPerScopeAndItemKeptAcrossARenewal) {
  QSignalSpy changes(&host, &PlayerHost::screenChanged);
  EXPECT_EQ(host.screen(), nullptr);
  store->setPlayback(request("1", "acc:1"));
  PlayerScreenState* first = host.screen();
  ASSERT_NE(first, nullptr);
  first->appear(nullptr);
  settle();
  EXPECT_EQ(engines.size(), 1u);
  EXPECT_EQ(engines[0]->loads.size(), 1u);

  // A renewed request for the same item and scope: same screen, only the expiry changes.
  store->setPlayback(request("1", "acc:1", 9000));
  EXPECT_EQ(host.screen(), first);
  EXPECT_EQ(first->playback().expiresAt, 9000);
  EXPECT_EQ(engines[0]->loads.size(), 1u);
  EXPECT_EQ(changes.count(), 1);

  // Another scope of the same item, then another item: a new screen and controller each.
  store->setPlayback(request("1", "acc:2"));
  EXPECT_NE(host.screen(), first);
  EXPECT_EQ(engines.size(), 2u);
  store->setPlayback(request("2", "acc:2"));
  EXPECT_EQ(engines.size(), 3u);
  EXPECT_EQ(changes.count(), 3);

  store->setPlayback(std::nullopt);
  EXPECT_EQ(host.screen(), nullptr);
  EXPECT_EQ(host.screenIdentity(), "");
  settle();  // the old screens go on the next turn of the event loop
}

TEST_F(PlayerHostTest, PositionReportsAndClosingReachTheStore) {
  store->setPlayback(request("1", "acc:1"));
  PlayerScreenState* screen = host.screen();
  ASSERT_NE(screen, nullptr);
  screen->appear(nullptr);
  ASSERT_TRUE(screen->controller().onPosition);
  screen->controller().onPosition(42, 100);
  EXPECT_TRUE(repository->savedProgress.empty());  // later, on the event loop
  settle();
  ASSERT_EQ(repository->savedProgress.size(), 1u);
  EXPECT_EQ(repository->savedProgress[0].seconds, 42);
  EXPECT_EQ(repository->savedProgress[0].item.id, "1");

  screen->closePlayer();
  EXPECT_FALSE(store->playback().has_value());
  EXPECT_EQ(host.screen(), nullptr);
  settle();
}

// The screen holds the store's own line-up, never a copy, and follows a new one.
TEST_F(PlayerHostTest, TheScreenSharesTheStoresLineUp) {
  std::vector<CatalogItem> channels;
  for (const char* id : {"1", "2", "3"}) {
    channels.emplace_back(id, MediaKind::live, "Kanal", "c", "", "", "ts", "acc:1", "", 0, 0, "",
                          "", 0);
  }
  SessionState session;
  session.account.id = "acc";
  session.account.canPlay = true;
  session.sourceScope = "acc:1";
  repository->onRestore = [session] { return std::optional(session); };
  repository->onLibrary = [] { return PersonalLibrary{}; };
  repository->onCatalog = [&channels](MediaKind kind, bool) {
    return kind == MediaKind::live ? Catalog(kind, channels) : Catalog(kind);
  };
  store->start();
  // The whole first load ends first: a reload asked for while it runs does not restart it.
  waitFor([&] { return store->liveItems().size() == 3 && store->loadingKinds().empty(); });
  ASSERT_EQ(store->liveItems().size(), 3u);

  store->setPlayback(
      PlaybackRequest(channels[1], "http://panel/live/2.ts", 5000, 0, std::nullopt, "acc:1"));
  ASSERT_NE(host.screen(), nullptr);
  EXPECT_EQ(&host.screen()->liveChannels().items(), &store->liveItems());
  EXPECT_TRUE(host.screen()->channelSwitchEnabled());

  channels.resize(1);
  store->reloadCatalogs();
  waitFor([&] { return store->liveItems().size() == 1; });
  ASSERT_EQ(store->liveItems().size(), 1u);
  EXPECT_EQ(&host.screen()->liveChannels().items(), &store->liveItems());
  EXPECT_FALSE(host.screen()->channelSwitchEnabled());
  store->setPlayback(std::nullopt);
  settle();
}

// The window closes while a film plays, and the quit follows before the event loop turns again:
// the last position is saved once, at the quit.
TEST_F(PlayerHostTest, QuittingRightAfterTheWindowClosesSavesTheLastPositionOnce) {
  store->setPlayback(request("1", "acc:1", 1e9));
  PlayerScreenState* screen = host.screen();
  ASSERT_NE(screen, nullptr);
  screen->appear(nullptr);
  testing::FakeEngine& engine = *engines.back();
  for (double seconds = 30; seconds < 34; seconds += 0.5) {
    engine.next = testing::playingAt(seconds);
    clock->advance(0.5);
    settle();
  }
  ASSERT_EQ(repository->savedProgress.size(), 1u);  // the first sample with a length
  const double last = screen->controller().position();
  ASSERT_GT(last, repository->savedProgress[0].seconds);

  screen->controller().close();  // what the window's closing does
  EXPECT_TRUE(store->saveProgressBeforeQuit(5));
  ASSERT_EQ(repository->savedProgress.size(), 2u);
  EXPECT_EQ(repository->savedProgress[1].seconds, last);
  EXPECT_EQ(repository->savedProgress[1].duration, 100);
  settle();
  EXPECT_EQ(repository->savedProgress.size(), 2u);  // the queued report stood down
}

}  // namespace
}  // namespace velmora
