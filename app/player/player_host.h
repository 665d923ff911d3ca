#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "app/player/player_screen_state.h"
#include "app/state/app_store.h"
#include "core/model/uuid.h"

namespace velmora {

// The root view's side of the player: it builds one player screen per identity (the request's
// scope and item) for the playback the store publishes, keeps its inputs current from the
// store, and connects the screen's callbacks to store operations. A renewed request for the
// same item reaches the same screen; another item or scope gets a new screen and controller.
class PlayerHost : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* store READ storeObject WRITE setStoreObject NOTIFY storeChanged)
  // The current screen, null while nothing plays.
  Q_PROPERTY(QObject* screen READ screenObject NOTIFY screenChanged)
  Q_PROPERTY(QString screenIdentity READ screenIdentity NOTIFY screenChanged)

 public:
  using ScreenFactory = std::function<std::unique_ptr<PlayerScreenState>(
      const PlaybackRequest& request, const UUID& revision)>;

  explicit PlayerHost(QObject* parent = nullptr);
  ~PlayerHost() override;

  // Tests build screens on their own engine and clocks; the default is the application's.
  void setScreenFactory(ScreenFactory factory) { factory_ = std::move(factory); }

  QObject* storeObject() const;
  void setStoreObject(QObject* store);
  void setStore(AppStore* store);
  PlayerScreenState* screen() const { return screen_.get(); }
  QObject* screenObject() const { return screen_.get(); }
  QString screenIdentity() const { return identity_; }

 Q_SIGNALS:
  void storeChanged();
  void screenChanged();

 private:
  void sync();
  void pushInputs();
  PlayerScreenCallbacks callbacks(const CatalogItem& item);
  bool sameViewer() const;

  // The newest position report still queued for the store. Whichever comes first takes it:
  // the queued save, or the quit-time save (when the window's close came just before the quit,
  // the closed controller has nothing left to tell, and its report must not wait behind it).
  struct UnsavedReport {
    std::uint64_t serial = 0;
    std::optional<AppStore::PositionReport> report;
  };

  QPointer<AppStore> store_;
  ScreenFactory factory_;
  const std::shared_ptr<UnsavedReport> unsaved_ = std::make_shared<UnsavedReport>();
  std::unique_ptr<PlayerScreenState> screen_;
  QString identity_;
  // The active viewer when the current screen was built; reports for another one are dropped.
  std::optional<UUID> viewer_;
  QMetaObject::Connection connections_[6];
};

}  // namespace velmora
