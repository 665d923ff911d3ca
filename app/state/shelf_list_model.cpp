#include "app/state/shelf_list_model.h"

namespace velmora {

ShelfListModel::ShelfListModel(QObject* parent) : QAbstractListModel(parent) {}

void ShelfListModel::setShelves(SharedList<Shelf> shelves, std::size_t itemLimit) {
  if (shelves.shared() == shelves_.shared() && itemLimit == itemLimit_) return;
  const int before = count();
  beginResetModel();
  shelves_ = std::move(shelves);
  itemLimit_ = itemLimit;
  while (items_.size() < shelves_.size()) {
    auto* model = new CatalogItemListModel(this);
    model->setFavoriteTest(favoriteTest_);
    items_.push_back(model);
  }
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (i >= shelves_.size()) {
      items_[i]->clear();
      continue;
    }
    // The shelf's own list, kept alive by the shared shelves: no copy of its items.
    std::shared_ptr<const std::vector<CatalogItem>> list(shelves_.shared(),
                                                         &shelves_[i].items);
    items_[i]->setContent({{SharedItems(std::move(list))}, nullptr, 0, itemLimit_});
  }
  endResetModel();
  if (count() != before) Q_EMIT countChanged();
}

void ShelfListModel::setFavoriteTest(std::function<bool(const CatalogItem&)> test) {
  favoriteTest_ = std::move(test);
  for (CatalogItemListModel* model : items_) model->setFavoriteTest(favoriteTest_);
}

void ShelfListModel::favoritesChanged() {
  for (CatalogItemListModel* model : items_) model->favoritesChanged();
}

CatalogItemListModel* ShelfListModel::itemsAt(int row) const {
  if (row < 0 || row >= count()) return nullptr;
  return items_[static_cast<std::size_t>(row)];
}

int ShelfListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count();
}

QVariant ShelfListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
    return {};
  }
  const Shelf& shelf = shelves_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case ShelfIDRole: return QString::fromStdString(shelf.id);
    case Qt::DisplayRole:
    case TitleRole: return QString::fromStdString(shelf.title);
    case ItemsRole: return QVariant::fromValue<QObject*>(itemsAt(index.row()));
    case ItemCountRole: return static_cast<qint64>(shelf.items.size());
    default: return {};
  }
}

QHash<int, QByteArray> ShelfListModel::roleNames() const {
  return {{Qt::DisplayRole, "display"},
          {ShelfIDRole, "shelfID"},
          {TitleRole, "title"},
          {ItemsRole, "items"},
          {ItemCountRole, "itemCount"}};
}

}  // namespace velmora
