#include "app/state/shelf_list_model.h"

#include <algorithm>

#include "core/text/unicode.h"

namespace velmora {

ShelfListModel::ShelfListModel(QObject* parent) : QAbstractListModel(parent) {}

void ShelfListModel::setShelves(SharedList<Shelf> shelves, std::size_t itemLimit) {
  if (shelves.shared() == shelves_.shared() && itemLimit == itemLimit_) return;
  const std::size_t before = shelves_.size();
  const std::size_t after = shelves.size();
  // A rebuilt presentation usually keeps its shelves and adds or drops some at the end (the
  // channels' shelf when the live catalogue arrives): those kept stay rows, so their views
  // keep their delegates, and only the rows added or dropped are made or destroyed.
  std::size_t kept = 0;
  while (kept < std::min(before, after) &&
         text::canonicallyEqual(shelves_[kept].id, shelves[kept].id)) {
    ++kept;
  }
  if (itemLimit != itemLimit_ || kept < std::min(before, after)) {
    beginResetModel();
    shelves_ = std::move(shelves);
    itemLimit_ = itemLimit;
    fillItemModels(0, SIZE_MAX);
    endResetModel();
    if (after != before) Q_EMIT countChanged();
    return;
  }
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < kept; ++i) {
    if (shelves_[i].title != shelves[i].title ||
        shelves_[i].items.size() != shelves[i].items.size()) {
      changed.push_back(i);
    }
  }
  const int first = static_cast<int>(std::min(before, after));
  const int last = static_cast<int>(std::max(before, after)) - 1;
  if (after > before) {
    beginInsertRows(QModelIndex(), first, last);
    shelves_ = std::move(shelves);
    fillItemModels(before, after);
    endInsertRows();
  } else if (after < before) {
    beginRemoveRows(QModelIndex(), first, last);
    shelves_ = std::move(shelves);
    endRemoveRows();
  } else {
    shelves_ = std::move(shelves);
  }
  // The kept shelves' items, and the dropped shelves' models emptied, after the rows changed.
  fillItemModels(0, kept);
  fillItemModels(after, SIZE_MAX);
  for (const std::size_t i : changed) {
    const QModelIndex row = index(static_cast<int>(i));
    Q_EMIT dataChanged(row, row, {Qt::DisplayRole, TitleRole, ItemCountRole});
  }
  if (after != before) Q_EMIT countChanged();
}

void ShelfListModel::fillItemModels(std::size_t from, std::size_t to) {
  while (items_.size() < shelves_.size()) {
    auto* model = new CatalogItemListModel(this);
    model->setFavoriteTest(favoriteTest_);
    items_.push_back(model);
  }
  for (std::size_t i = from; i < to && i < items_.size(); ++i) {
    if (i >= shelves_.size()) {
      items_[i]->clear();
      continue;
    }
    // The shelf's own list, kept alive by the shared shelves: no copy of its items. Rows whose
    // items are the same stay (the item model compares them).
    std::shared_ptr<const std::vector<CatalogItem>> list(shelves_.shared(), &shelves_[i].items);
    items_[i]->setContent({{SharedItems(std::move(list))}, nullptr, 0, itemLimit_});
  }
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
