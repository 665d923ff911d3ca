/*
 * Serves a flat list of rows to QML views. setRows() replaces the whole vector inside a model
 * reset, and data() then answers from it role by role.
 */
#include "app/account/profile_rows_model.h"

namespace velmora {

ProfileRowsModel::ProfileRowsModel(QObject* parent) : QAbstractListModel(parent) {}

void ProfileRowsModel::setRows(std::vector<Row> rows) {
  if (rows == rows_) return;
  // Compared before the move, which overwrites the old size. The signal waits until after the
  // reset, so its handlers read the new count.
  const bool countChanges = rows.size() != rows_.size();
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
  if (countChanges) Q_EMIT countChanged();
}

int ProfileRowsModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a row, and rows of a flat list have no children.
  return parent.isValid() ? 0 : count();
}

QVariant ProfileRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case ViewerIDRole:
      // The owner yields an empty string here rather than an invalid QVariant, so QML gets a
      // string for each row.
      return row.viewerID ? QString::fromStdString(row.viewerID->upperString()) : QString();
    case NameRole:
      return row.name;
    case LetterRole:
      return row.letter;
    case ActiveRole:
      return row.active;
    case OwnerRole:
      return !row.viewerID.has_value();
    default:
      return {};
  }
}

QHash<int, QByteArray> ProfileRowsModel::roleNames() const {
  return {{ViewerIDRole, "viewerID"},
          {NameRole, "name"},
          {LetterRole, "letter"},
          {ActiveRole, "active"},
          {OwnerRole, "owner"}};
}

}  // namespace velmora
