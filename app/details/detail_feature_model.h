#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include "app/state/app_store.h"
#include "core/model/catalog_item.h"

namespace velmora {

// The header of a detail sheet over one item of the store: its texts, the favourite state and
// the playback status, and its play and my-list actions. The film and series sheets' models
// derive from it and say which item is shown and with which facts.
class DetailFeatureModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the detail sheets' models")
  Q_PROPERTY(velmora::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
  Q_PROPERTY(bool shown READ shown NOTIFY itemChanged)
  Q_PROPERTY(QString kind READ kind NOTIFY itemChanged)
  Q_PROPERTY(bool live READ live NOTIFY itemChanged)
  Q_PROPERTY(QString key READ key NOTIFY itemChanged)
  Q_PROPERTY(QString title READ title NOTIFY itemChanged)
  Q_PROPERTY(QString description READ description NOTIFY itemChanged)
  Q_PROPERTY(QString artworkURL READ artworkURL NOTIFY itemChanged)
  Q_PROPERTY(QString informationLine READ informationLine NOTIFY itemChanged)
  Q_PROPERTY(QString ratingText READ ratingText NOTIFY itemChanged)
  Q_PROPERTY(QString playText READ playText NOTIFY itemChanged)
  Q_PROPERTY(bool favorite READ favorite NOTIFY favoriteChanged)
  Q_PROPERTY(bool preparing READ preparing NOTIFY statusChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY statusChanged)

 public:
  explicit DetailFeatureModel(QObject* parent = nullptr);

  AppStore* store() const { return store_; }
  void setStore(AppStore* store);

  bool shown() const noexcept { return item_.has_value(); }
  const std::optional<CatalogItem>& item() const noexcept { return item_; }
  QString kind() const;
  bool live() const noexcept { return item_ && item_->kind == MediaKind::live; }
  QString key() const;
  QString title() const;
  QString description() const;
  QString artworkURL() const;
  QString informationLine() const { return information_; }
  QString ratingText() const;
  QString playText() const;
  bool favorite() const noexcept { return favorite_; }
  bool preparing() const;
  QString errorText() const;

  Q_INVOKABLE void play();
  Q_INVOKABLE void toggleFavorite();
  // The sheet's close button and Esc.
  Q_INVOKABLE virtual void close() = 0;

 Q_SIGNALS:
  void storeChanged();
  void itemChanged();
  void favoriteChanged();
  void statusChanged();

 protected:
  // Re-reads what the sheet shows from the store (the store is set when this runs).
  virtual void storeUpdated() = 0;
  void show(std::optional<CatalogItem> item, const std::vector<std::string>& information);
  void updateFavorite();

 private:
  QPointer<AppStore> store_;
  std::optional<CatalogItem> item_;
  QString information_;
  bool favorite_ = false;
};

}  // namespace velmora
