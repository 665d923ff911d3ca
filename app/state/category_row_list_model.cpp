/*
 * Lists the category rows as positions into a shared, prepared set, with one extra row in front
 * while the query is empty. setRows(), setPreparing() and setQuery() all pass through refilter(),
 * which rebuilds visible_; rowAt() maps a list row back through it for every reader. Since
 * visible_ indexes rows_->rows, any change of rows_ must be followed by refilter().
 */
#include "app/state/category_row_list_model.h"

#include "core/browse/formatted_count.h"

namespace velmora {

namespace {

const QString kAllTitle = QStringLiteral("Tümü");

}  // namespace

CategoryRowListModel::CategoryRowListModel(QObject* parent) : QAbstractListModel(parent) {}

void CategoryRowListModel::setRows(std::shared_ptr<const CategoryRows> rows) {
  rows_ = std::move(rows);
  refilter();
  if (preparing_) {
    preparing_ = false;
    Q_EMIT preparingChanged();
  }
}

// Drops the old rows but keeps the query, so the next setRows() is narrowed by it at once. Until
// then, an empty query leaves only the "Tümü" row, with a count of 0.
void CategoryRowListModel::setPreparing() {
  rows_.reset();
  refilter();
  if (!preparing_) {
    preparing_ = true;
    Q_EMIT preparingChanged();
  }
}

void CategoryRowListModel::setCurrent(const QString& id) {
  if (id == current_) return;
  current_ = id;
  // Both the row losing the mark and the one gaining it change, so the role is refreshed over all
  // rows instead of searching for the two.
  if (count() > 0) Q_EMIT dataChanged(index(0), index(count() - 1), {CurrentRole});
  Q_EMIT currentChanged();
}

void CategoryRowListModel::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  refilter();
  Q_EMIT queryChanged();
}

void CategoryRowListModel::refilter() {
  const int before = count();
  beginResetModel();
  visible_.clear();
  if (rows_) visible_ = visibleCategoryRows(rows_->rows, query_.toStdString());
  endResetModel();
  if (count() != before) Q_EMIT countChanged();
}

bool CategoryRowListModel::nothingFound() const {
  return !preparing_ && !query_.isEmpty() && visible_.empty();
}

const CategoryRow* CategoryRowListModel::rowAt(int row) const {
  // The extra row shifts the others by one. Without a query, row 0 becomes -1 and gives null, and
  // row 3 reads visible_[2]; with a query, row 0 reads visible_[0].
  if (showsAll()) --row;
  if (row < 0 || !rows_ || static_cast<std::size_t>(row) >= visible_.size()) return nullptr;
  return &rows_->rows[visible_[static_cast<std::size_t>(row)]];
}

QString CategoryRowListModel::idAt(int row) const {
  const CategoryRow* found = rowAt(row);
  return found ? QString::fromStdString(found->id) : QString();
}

QString CategoryRowListModel::titleAt(int row) const {
  const CategoryRow* found = rowAt(row);
  if (found) return QString::fromStdString(found->title);
  // rowAt() gives null both for the "Tümü" row and for a row outside the list; this test tells
  // them apart.
  return showsAll() && row == 0 ? kAllTitle : QString();
}

int CategoryRowListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count();
}

QVariant CategoryRowListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
    return {};
  }
  const CategoryRow* row = rowAt(index.row());
  // A checked index without a prepared row is the "Tümü" row, which shows the total.
  const std::int64_t count = row ? row->count : (rows_ ? rows_->total : 0);
  switch (role) {
    case RowIDRole: return idAt(index.row());
    case Qt::DisplayRole:
    case TitleRole: return titleAt(index.row());
    case CountRole: return static_cast<qint64>(count);
    case CountTextRole: return QString::fromStdString(formattedCount(count));
    // The "Tümü" row has an empty id, so an empty current_ marks it.
    case CurrentRole: return idAt(index.row()) == current_;
    default: return {};
  }
}

QHash<int, QByteArray> CategoryRowListModel::roleNames() const {
  return {{Qt::DisplayRole, "display"}, {RowIDRole, "rowID"},         {TitleRole, "title"},
          {CountRole, "count"},         {CountTextRole, "countText"}, {CurrentRole, "current"}};
}

}  // namespace velmora
