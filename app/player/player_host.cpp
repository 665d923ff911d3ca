/*
 * Turns the playback a store publishes into a screen object and routes that screen's actions back
 * to the store. setStore() wires the signals: a playback change runs sync(), which keeps, replaces
 * or removes the screen, and the data changes run pushInputs(), which refreshes a present screen.
 * callbacks() gives each new screen closures over the store and over the slot for the unsaved
 * position. The queued save and the quit-time source share that slot, so only one of them takes a
 * given report.
 */
#include "app/player/player_host.h"

#include <QCoro/QCoroTask>

#include "app/player/player_environment.h"
#include "app/player/player_screen_logic.h"
#include "app/state/app_store.h"
#include "core/async/detached.h"

namespace velmora {

namespace {

// A plain function (not a capturing lambda) so the coroutine owns everything it uses.
QCoro::Task<std::optional<PlaybackRequest>> recover(QPointer<AppStore> store,
                                                    PlaybackRequest request, double resume) {
  if (!store) co_return std::nullopt;
  auto renewal = store->recoverPlayback(std::move(request), resume);
  std::optional<PlaybackRequest> fresh = co_await std::move(renewal);
  // The store can be destroyed while this coroutine is suspended; the result is then dropped.
  if (!store) co_return std::nullopt;
  co_return fresh;
}

}  // namespace

PlayerHost::PlayerHost(QObject* parent) : QObject(parent) {
  factory_ = [](const PlaybackRequest& request, const UUID& revision) {
    return std::make_unique<PlayerScreenState>(request, revision, applicationPlaybackEnvironment());
  };
}

PlayerHost::~PlayerHost() {
  // Detaching a live store also clears its quit-time source and lets sync() retire the screen
  // through deleteLater().
  setStore(nullptr);
}

QObject* PlayerHost::storeObject() const {
  return store_.data();
}

void PlayerHost::setStoreObject(QObject* store) {
  // An object that is not an AppStore casts to null, which detaches the current store.
  setStore(qobject_cast<AppStore*>(store));
}

void PlayerHost::setStore(AppStore* store) {
  if (store_ == store) return;
  for (auto& connection : connections_) disconnect(connection);
  // The old store would otherwise go on asking this host for a position at quit.
  if (store_) store_->setQuitPositionSource({});
  store_ = store;
  if (store_) {
    AppStore* s = store_.data();
    connections_[0] = connect(s, &AppStore::playbackChanged, this, &PlayerHost::sync);
    connections_[1] = connect(s, &AppStore::libraryChanged, this, &PlayerHost::pushInputs);
    connections_[2] = connect(s, &AppStore::activeEpisodesChanged, this, &PlayerHost::pushInputs);
    connections_[3] = connect(s, &AppStore::programmesChanged, this, &PlayerHost::pushInputs);
    connections_[4] = connect(s, &AppStore::catalogsChanged, this, &PlayerHost::pushInputs);
    connections_[5] = connect(s, &AppStore::favoriteWritesChanged, this, &PlayerHost::pushInputs);
    // At quit the store saves the playing item's last position.
    QPointer<PlayerHost> self(this);
    s->setQuitPositionSource([self]() -> std::optional<AppStore::PositionReport> {
      if (!self) return std::nullopt;
      // Taken here, the queued save of the same report does nothing.
      std::optional<AppStore::PositionReport> queued = std::exchange(self->unsaved_->report, {});
      // Falls back to the queued report, or to nothing, when the screen cannot answer for the
      // current viewer: it is gone, its controller is closed, or another viewer is active.
      if (!self->screen_ || !self->store_ || !self->sameViewer()) return queued;
      const PlaybackController& controller = self->screen_->controller();
      if (controller.isClosed()) return queued;
      return AppStore::PositionReport{self->screen_->playback().item, controller.position(),
                                      controller.duration(), self->store_->viewerRevision(),
                                      self->store_->generation()};
    });
  }
  Q_EMIT storeChanged();
  // Picks up a playback the new store already has, and retires the old screen if it has none.
  sync();
}

bool PlayerHost::sameViewer() const {
  // Both absent counts as the same viewer; one absent as another.
  return store_ && store_->activeViewerID() == viewer_;
}

void PlayerHost::sync() {
  const std::optional<PlaybackRequest>* playback = store_ ? &store_->playback() : nullptr;
  if (playback == nullptr || !playback->has_value()) {
    if (!screen_) return;
    // The QML screen goes first (it reads the state while it is torn down).
    std::unique_ptr<PlayerScreenState> old = std::move(screen_);
    identity_.clear();
    Q_EMIT screenChanged();
    old.release()->deleteLater();
    return;
  }
  const PlaybackRequest& request = **playback;
  const QString identity =
      QString::fromStdString(PlayerScreenLogic::screenIdentity(request.scope, request.item));
  if (screen_ && identity == identity_) {
    screen_->setPlayback(request, store_->playbackRevision());
    pushInputs();
    return;
  }
  std::unique_ptr<PlayerScreenState> old = std::move(screen_);
  // Must come before callbacks(), which copies viewer_ into the report closures.
  viewer_ = store_->activeViewerID();
  screen_ = factory_(request, store_->playbackRevision());
  screen_->setCallbacks(callbacks(request.item));
  identity_ = identity;
  pushInputs();
  Q_EMIT screenChanged();
  // Deletion waits for the event loop, because one of the old screen's own callbacks may have led
  // here and would otherwise return into a deleted object.
  if (old) old.release()->deleteLater();
}

void PlayerHost::pushInputs() {
  if (!screen_ || !store_) return;
  const CatalogItem& item = screen_->playback().item;
  screen_->setFavorite(store_->isFavorite(item));
  screen_->setEpisodes(store_->activeEpisodes());
  // With no live catalogue, or no programmes for the item below, an empty list replaces what the
  // screen had, so nothing stale stays.
  const auto live = store_->catalogs().find(MediaKind::live);
  screen_->setLiveChannels(live != store_->catalogs().end() ? SharedItems(live->second)
                                                            : SharedItems());
  const auto found = store_->programmes().find(item.key());
  screen_->setProgrammes(found != store_->programmes().end() ? found->second
                                                             : std::vector<Programme>{});
}

PlayerScreenCallbacks PlayerHost::callbacks(const CatalogItem& item) {
  PlayerScreenCallbacks callbacks;
  // The closures hold a guarded pointer and their own copy of the item, so they stay usable if the
  // store goes away or this host moves on to another screen.
  QPointer<AppStore> store = store_;
  callbacks.onRecovery = [store](PlaybackRequest request, double resume) {
    return recover(store, std::move(request), resume);
  };
  callbacks.onFavorite = [store, item] {
    if (store) store->toggleFavorite(item);
  };
  callbacks.onClose = [store] {
    if (store) store->closePlayback();
  };
  callbacks.onSelect = [store](const CatalogItem& next) {
    if (store) store->play(next);
  };
  // The reports run later, on the event loop, for the viewer the screen was built for.
  const std::optional<UUID> viewer = viewer_;
  auto sameViewer = [store, viewer] { return store && store->activeViewerID() == viewer; };
  callbacks.onPosition = [store, item, sameViewer, unsaved = unsaved_](double seconds,
                                                                       double duration) {
    if (!sameViewer()) return;
    // Each report replaces the last and raises the serial. If reports 1 and 2 arrive before the
    // event loop runs, the first queued call sees serial 2 and returns, and the second one saves,
    // so only the newest position is written.
    const std::uint64_t serial = ++unsaved->serial;
    unsaved->report = AppStore::PositionReport{item, seconds, duration, store->viewerRevision(),
                                               store->generation()};
    QMetaObject::invokeMethod(
        store.data(),
        [store, unsaved, serial] {
          // A newer report, or the quit-time save, has taken this one's place.
          if (!store || unsaved->serial != serial || !unsaved->report) return;
          // Emptying the slot before saving keeps the quit-time source from handing out the same
          // report again.
          AppStore::PositionReport report = *std::exchange(unsaved->report, {});
          detach(store->saveProgress(std::move(report.item), report.seconds, report.duration,
                                     report.viewerRevision, report.generation));
        },
        Qt::QueuedConnection);
  };
  callbacks.onWatched = [store, item, sameViewer] {
    if (!sameViewer()) return;
    QMetaObject::invokeMethod(
        store.data(),
        [store, item] {
          if (store) detach(store->markWatched(item));
        },
        Qt::QueuedConnection);
  };
  return callbacks;
}

}  // namespace velmora
