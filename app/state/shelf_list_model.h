#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include <QAbstractListModel>

#include "app/state/catalog_item_list_model.h"
#include "app/state/shared_list.h"
#include "core/model/shelf.h"

namespace velmora {

// The shelves of a route as QML sees them: per row the shelf's id, its title and its items as
// a CatalogItemListModel (at most `itemLimit` of them). The item models belong to this model
// and are reused when the shelves change, so a view bound to one never sees it destroyed.
class ShelfListModel final : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role { ShelfIDRole = Qt::UserRole + 1, TitleRole, ItemsRole, ItemCountRole };

  explicit ShelfListModel(QObject* parent = nullptr);

  // Keeps the rows of the shelves that stay (by id) in the same order, removing and inserting
  // the rows of those dropped and added; a kept shelf moved past another, or a new limit,
  // resets the rows.
  void setShelves(SharedList<Shelf> shelves, std::size_t itemLimit = SIZE_MAX);
  void setFavoriteTest(std::function<bool(const CatalogItem&)> test);
  void favoritesChanged();
  CatalogItemListModel* itemsAt(int row) const;
  int count() const noexcept { return static_cast<int>(rows_.size()); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 Q_SIGNALS:
  void countChanged();

 private:
  // Makes an item model for every shelf, points each at its shelf and empties those past the
  // last shelf.
  void fillItemModels();
  void fillItemModel(CatalogItemListModel& model, std::size_t shelf);
  CatalogItemListModel* newItemModel();
  void pointRowsAtShelves();

  SharedList<Shelf> shelves_;
  // The shelf each row shows: during a change, the kept rows still show the previous list's.
  std::vector<const Shelf*> rows_;
  std::size_t itemLimit_ = SIZE_MAX;
  std::vector<CatalogItemListModel*> items_;  // children, one per row at least
  std::function<bool(const CatalogItem&)> favoriteTest_;
};

}  // namespace velmora
