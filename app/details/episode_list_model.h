/*
 * Declares a flat list model that pairs each episode with a watched mark held beside it.
 */
#pragma once

#include <set>
#include <string>
#include <vector>

#include <QAbstractListModel>

#include "core/model/catalog_item.h"
#include "core/model/personal_library.h"

namespace velmora {

// One season's episodes as rows for the episode rows, with each one's watched mark.
class EpisodeListModel final : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  // Starts above Qt::UserRole to stay clear of Qt's own roles; a new role also needs a case in
  // data() and a name in roleNames().
  enum Role { KeyRole = Qt::UserRole + 1, TitleRole, ArtworkURLRole, SeasonRole, EpisodeRole,
              WatchedRole };

  using QAbstractListModel::QAbstractListModel;

  void setEpisodes(std::vector<CatalogItem> episodes);
  // CatalogItem::key() of every watched episode.
  void setWatched(const PersonalLibrary::KeySet& keys);
  // Null for a row out of range; the pointer holds until setEpisodes() replaces the list.
  const CatalogItem* itemAt(int row) const;
  int count() const noexcept { return static_cast<int>(episodes_.size()); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 Q_SIGNALS:
  void countChanged();

 private:
  std::vector<CatalogItem> episodes_;
  // Parallel to episodes_: same length, same row order.
  std::vector<bool> watched_;
};

}  // namespace velmora
