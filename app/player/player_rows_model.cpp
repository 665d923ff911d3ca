/*
 * Holds a flat list of rows for QML and announces as little as a replacement allows: nothing for
 * equal rows, dataChanged for the same number of rows, a full reset for another number. QML reads
 * the rows through the role names, and data() answers those same roles.
 */
#include "app/player/player_rows_model.h"

namespace velmora {

void PlayerRowsModel::setRows(std::vector<Row> rows) {
  if (rows == rows_) return;
  const bool sameShape = rows.size() == rows_.size();
  if (sameShape) {
    // Same number of rows: update in place, so delegates (and a list's position) stay.
    rows_ = std::move(rows);
    if (!rows_.empty()) Q_EMIT dataChanged(index(0), index(count() - 1));
    return;
  }
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
  // Sent after the reset, so a handler that reads count already gets the new number.
  Q_EMIT countChanged();
}

int PlayerRowsModel::selectedIndex() const {
  // The first selected row wins should several be marked.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].selected) return static_cast<int>(i);
  }
  return -1;
}

int PlayerRowsModel::rowCount(const QModelIndex& parent) const {
  // Rows have no children, so a valid parent gets zero.
  return parent.isValid() ? 0 : count();
}

QVariant PlayerRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case IdRole: return row.id;
    case Qt::DisplayRole:
    case TitleRole: return row.title;
    case DetailRole: return row.detail;
    case SelectedRole: return row.selected;
    case ValueRole: return row.value;
    default: return {};
  }
}

QHash<int, QByteArray> PlayerRowsModel::roleNames() const {
  return {{IdRole, "rowId"},
          {TitleRole, "title"},
          {DetailRole, "detail"},
          {SelectedRole, "selected"},
          {ValueRole, "value"}};
}

}  // namespace velmora
