// What the detail and search sheets ask of the store beyond its browse operations.
#include <utility>

#include "app/state/app_store.h"

namespace velmora {

void AppStore::playEpisode(const CatalogItem& episode, std::vector<CatalogItem> episodes) {
  // Set before the play, so the player's episode panel and next-episode rule see the series
  // even before the stream's own episode list arrives.
  if (!session_ || showWelcome_) return;  // play() would refuse it too
  setActiveEpisodes(std::move(episodes));
  play(episode);
}

AppStore::WorkerItems AppStore::currentWorkerItems() {
  const ItemsSource source = currentItemsSource();
  const QPointer<AppStore> self(this);
  return {source.empty(), [source] { return source.resolve(); },
          [self, source](const SharedItems& built) {
            if (self) self->adoptCombined(source, built);
          }};
}

}  // namespace velmora
