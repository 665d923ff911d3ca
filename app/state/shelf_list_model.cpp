#include "app/state/shelf_list_model.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/text/unicode.h"

namespace velmora {

ShelfListModel::ShelfListModel(QObject* parent) : QAbstractListModel(parent) {}

void ShelfListModel::setShelves(SharedList<Shelf> shelves, std::size_t itemLimit) {
  if (shelves.shared() == shelves_.shared() && itemLimit == itemLimit_) return;
  const std::size_t before = rows_.size();
  const std::size_t after = shelves.size();
  // A rebuilt presentation usually keeps its shelves in their order and adds or drops some
  // (the films' shelves above a first home page's series, the channels' shelf when the live
  // catalogue arrives): the shelves kept stay rows, so their views keep their delegates, and
  // only the rows added or dropped are made or destroyed. Which shown shelves stay, and which
  // new ones they are, by id.
  std::vector<bool> kept(before, false);
  std::vector<bool> keptAt(after, false);
  bool ordered = itemLimit == itemLimit_;
  std::size_t next = 0;
  for (std::size_t i = 0; i < before && ordered; ++i) {
    const auto sameID = [&](const Shelf& other) {
      return text::canonicallyEqual(rows_[i]->id, other.id);
    };
    const auto found = std::find_if(shelves.begin() + static_cast<std::ptrdiff_t>(next),
                                    shelves.end(), sameID);
    if (found != shelves.end()) {
      next = static_cast<std::size_t>(found - shelves.begin());
      kept[i] = true;
      keptAt[next++] = true;
    } else if (std::any_of(shelves.begin(), shelves.end(), sameID)) {
      ordered = false;  // it moved above a shelf kept before it
    }
  }
  if (!ordered) {
    beginResetModel();
    shelves_ = std::move(shelves);
    pointRowsAtShelves();
    itemLimit_ = itemLimit;
    fillItemModels();
    endResetModel();
    if (after != before) Q_EMIT countChanged();
    return;
  }
  // The rows still show the shelves they showed while they change, one block at a time.
  const SharedList<Shelf> previous = std::exchange(shelves_, std::move(shelves));
  for (std::size_t i = before; i-- > 0;) {
    if (kept[i]) continue;
    std::size_t first = i;
    while (first > 0 && !kept[first - 1]) --first;
    beginRemoveRows(QModelIndex(), static_cast<int>(first), static_cast<int>(i));
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(first),
                rows_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    // Their item models wait past the rows for the next shelves, emptied once their
    // delegates are gone.
    std::rotate(items_.begin() + static_cast<std::ptrdiff_t>(first),
                items_.begin() + static_cast<std::ptrdiff_t>(i) + 1, items_.end());
    endRemoveRows();
    for (std::size_t k = items_.size() - (i - first + 1); k < items_.size(); ++k) {
      items_[k]->clear();
    }
    i = first;
  }
  for (std::size_t j = 0; j < after; ++j) {
    if (keptAt[j]) continue;
    std::size_t last = j;
    while (last + 1 < after && !keptAt[last + 1]) ++last;
    const std::size_t added = last - j + 1;
    // Item models for the new rows, filled before the views see them.
    std::vector<CatalogItemListModel*> models;
    while (models.size() < added && items_.size() > rows_.size()) {
      models.push_back(items_.back());
      items_.pop_back();
    }
    while (models.size() < added) models.push_back(newItemModel());
    for (std::size_t k = 0; k < added; ++k) fillItemModel(*models[k], j + k);
    beginInsertRows(QModelIndex(), static_cast<int>(j), static_cast<int>(last));
    for (std::size_t k = 0; k < added; ++k) {
      rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(j + k), &shelves_[j + k]);
    }
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(j), models.begin(), models.end());
    endInsertRows();
    j = last;
  }
  // The kept rows now read the new shelves: their items, and their title or count when those
  // changed.
  std::vector<std::size_t> changed;
  for (std::size_t j = 0; j < after; ++j) {
    if (!keptAt[j]) continue;
    const Shelf& shown = *rows_[j];
    if (shown.title != shelves_[j].title || shown.items.size() != shelves_[j].items.size()) {
      changed.push_back(j);
    }
  }
  pointRowsAtShelves();
  for (std::size_t j = 0; j < after; ++j) {
    if (keptAt[j]) fillItemModel(*items_[j], j);
  }
  for (const std::size_t j : changed) {
    const QModelIndex row = index(static_cast<int>(j));
    Q_EMIT dataChanged(row, row, {Qt::DisplayRole, TitleRole, ItemCountRole});
  }
  if (after != before) Q_EMIT countChanged();
}

void ShelfListModel::pointRowsAtShelves() {
  rows_.clear();
  for (const Shelf& shelf : shelves_) rows_.push_back(&shelf);
}

CatalogItemListModel* ShelfListModel::newItemModel() {
  auto* model = new CatalogItemListModel(this);
  model->setFavoriteTest(favoriteTest_);
  return model;
}

void ShelfListModel::fillItemModel(CatalogItemListModel& model, std::size_t shelf) {
  // The shelf's own list, kept alive by the shared shelves: no copy of its items. Rows whose
  // items are the same stay (the item model compares them).
  std::shared_ptr<const std::vector<CatalogItem>> list(shelves_.shared(), &shelves_[shelf].items);
  model.setContent({{SharedItems(std::move(list))}, nullptr, 0, itemLimit_});
}

void ShelfListModel::fillItemModels() {
  while (items_.size() < shelves_.size()) items_.push_back(newItemModel());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (i >= shelves_.size()) {
      items_[i]->clear();
    } else {
      fillItemModel(*items_[i], i);
    }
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
  const Shelf& shelf = *rows_[static_cast<std::size_t>(index.row())];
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
