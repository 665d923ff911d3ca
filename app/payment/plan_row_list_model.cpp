/*
 * Holds the plan rows for a QML list and updates them with as little disturbance as it can. A new
 * list is compared with the present one by slug: the same slugs in the same order lead to updates
 * of single rows, anything else to a full reset.
 */
#include "app/payment/plan_row_list_model.h"

#include <algorithm>

namespace velmora {

PlanRowListModel::PlanRowListModel(QObject* parent) : QAbstractListModel(parent) {}

void PlanRowListModel::setRows(std::vector<PlanRow> rows) {
  // Lists of different length compare unequal, so the loop below can index both by i. Slugs a, b
  // followed by b, a also count as different and reset the model.
  const bool sameSlugs = std::equal(rows.begin(), rows.end(), rows_.begin(), rows_.end(),
                                    [](const PlanRow& a, const PlanRow& b) { return a.slug == b.slug; });
  if (!sameSlugs) {
    // Worked out before the move, after which the old size is gone.
    const bool countChanges = rows.size() != rows_.size();
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    if (countChanges) Q_EMIT countChanged();
    return;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i] == rows_[i]) continue;
    rows_[i] = std::move(rows[i]);
    const QModelIndex changed = index(static_cast<int>(i));
    Q_EMIT dataChanged(changed, changed);
  }
}

int PlanRowListModel::rowCount(const QModelIndex& parent) const {
  // A flat list: a valid parent is a row, and rows have no children.
  return parent.isValid() ? 0 : count();
}

QVariant PlanRowListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
  const PlanRow& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case SlugRole: return row.slug;
    case TitleRole: return row.title;
    case UsersLineRole: return row.usersLine;
    case PriceLineRole: return row.priceLine;
    case ThenLineRole: return row.thenLine;
    case BillingLineRole: return row.billingLine;
    case ButtonLabelRole: return row.buttonLabel;
    case EnabledRole: return row.enabled;
    case AccessibleLabelRole: return row.accessibleLabel;
    default: return {};
  }
}

QHash<int, QByteArray> PlanRowListModel::roleNames() const {
  // The enabled field goes out as rowEnabled, since Qt Quick items already have an enabled
  // property of their own.
  return {{SlugRole, "slug"},
          {TitleRole, "title"},
          {UsersLineRole, "usersLine"},
          {PriceLineRole, "priceLine"},
          {ThenLineRole, "thenLine"},
          {BillingLineRole, "billingLine"},
          {ButtonLabelRole, "buttonLabel"},
          {EnabledRole, "rowEnabled"},
          {AccessibleLabelRole, "accessibleLabel"}};
}

}  // namespace velmora
