// The player's host on the store, with a line-up of 50,000 live channels:
//   player-favourite-click: the user-interface thread's time for one favourite click (from
//     the click to the store's applied answer, everything the click sets off on this thread)
//     while a channel of the line-up plays, against the same click with nothing playing.
// The repository answers at once, so the figure is the thread's own work, not waiting.
#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/player/player_host.h"
#include "app/state/app_store.h"
#include "common/fake_repository.h"
#include "core/async/manual_clock.h"
#include "player_controller/controller_fixture.h"
#include "support/report.h"

namespace {

using velmora::CatalogItem;
using velmora::MediaKind;

constexpr int kChannels = 50'000;
constexpr int kClicks = 201;
const std::string kScope = "acc-1:v1";

velmora::Catalog lineUp() {
  std::vector<CatalogItem> channels;
  channels.reserve(kChannels);
  for (int index = 0; index < kChannels; ++index) {
    const std::string id = std::to_string(index + 1);
    channels.emplace_back(id, MediaKind::live, "Kanal " + id, "c" + std::to_string(index % 400),
                          "Kategori", "", "ts", kScope, "", 0, 0, "", "", 0);
  }
  return velmora::Catalog(MediaKind::live, std::move(channels));
}

void settle() {
  for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
}

// The median time of `kClicks` favourite clicks on `item`, each waited for until its write
// has been applied.
double clickMS(velmora::AppStore& store, const CatalogItem& item) {
  std::vector<double> times;
  for (int click = 0; click < kClicks; ++click) {
    QElapsedTimer timer;
    timer.start();
    store.toggleFavorite(item);
    while (!store.favoriteWrites().empty()) QCoreApplication::processEvents();
    times.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  auto repository = std::make_shared<velmora::testing::FakeRepository>();
  velmora::SessionState session;
  session.account.id = "acc-1";
  session.account.canPlay = true;
  session.sourceScope = kScope;
  repository->onRestore = [session] { return std::optional(session); };
  const velmora::Catalog live = lineUp();
  repository->onCatalog = [live](MediaKind kind, bool) {
    return kind == MediaKind::live ? live : velmora::Catalog(kind);
  };
  velmora::PersonalLibrary library;
  repository->onLibrary = [&library] { return library; };
  repository->onSetFavorite = [&library](const CatalogItem& item, bool favorited) {
    std::erase(library.favorites, item);
    if (favorited) library.favorites.push_back(item);
    return library;
  };

  const auto clock = std::make_shared<velmora::ManualClock>(1000);
  velmora::AppStoreEnvironment environment;
  environment.clock = clock;
  environment.wallClock = clock;
  environment.analyticsEvent = [](std::string_view, std::optional<int>) {};
  velmora::AppStore store(repository, std::move(environment));
  store.start();
  while (!store.session() || store.liveItems().size() != std::size_t(kChannels) ||
         !store.loadingKinds().empty()) {
    QCoreApplication::processEvents();
  }

  velmora::PlayerHost host;
  host.setScreenFactory(
      [clock](const velmora::PlaybackRequest& request, const velmora::UUID& revision) {
        velmora::PlaybackEnvironment playback;
        playback.clock = clock;
        playback.uptime = clock;
        return std::make_unique<velmora::PlayerScreenState>(
            request, revision, playback, std::make_shared<velmora::testing::FakeEngine>());
      });
  host.setStore(&store);

  const CatalogItem channel = store.liveItems()[kChannels / 2];
  const double idle = clickMS(store, channel);

  store.setPlayback(
      velmora::PlaybackRequest(channel, "http://panel/live/1.ts", 1e9, 0, std::nullopt, kScope));
  if (!host.screen()) return 1;
  host.screen()->appear(nullptr);
  settle();
  const double playing = clickMS(store, channel);
  store.setPlayback(std::nullopt);
  settle();

  velmora::bench::printFigure(
      {"player-favourite-click", playing, "ms"},
      velmora::bench::Figure{"favourite-click-nothing-playing", idle, "ms"});
  return 0;
}
