#pragma once

#include <vector>

#include <QAbstractListModel>

#include "app/billing/packages_sheet_rules.h"

namespace velmora {

// The packages sheet's plan rows as shown, one per plan in the store's order. A new list that
// differs only in some rows' texts or states changes those rows, so the list keeps its
// delegates while the store's other fields move.
class PlanRowListModel final : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role {
    SlugRole = Qt::UserRole + 1,
    TitleRole,
    UsersLineRole,
    PriceLineRole,
    ThenLineRole,
    BillingLineRole,
    ButtonLabelRole,
    EnabledRole,
    AccessibleLabelRole,
  };

  explicit PlanRowListModel(QObject* parent = nullptr);

  void setRows(std::vector<PlanRow> rows);
  const std::vector<PlanRow>& rows() const noexcept { return rows_; }
  int count() const noexcept { return static_cast<int>(rows_.size()); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 Q_SIGNALS:
  void countChanged();

 private:
  std::vector<PlanRow> rows_;
};

}  // namespace velmora
