#pragma once

#include <vector>

#include <QAbstractListModel>

#include "core/billing/stripe_plan.h"

namespace velmora {

// The catalogue's packages as QML sees them, in the service's order. Amounts stay in minor
// units; `firstChargeMinor` is undefined when the package sets none.
class StripePlanListModel final : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role {
    SlugRole = Qt::UserRole + 1,
    TitleRole,
    UsersRole,
    DurationMonthsRole,
    BillingDaysRole,
    AmountMinorRole,
    FirstChargeMinorRole,
    CurrencyRole,
  };

  explicit StripePlanListModel(QObject* parent = nullptr);

  // Resets the rows unless the list is the same.
  void setPlans(const std::vector<StripePlan>& plans);
  int count() const noexcept { return static_cast<int>(plans_.size()); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 Q_SIGNALS:
  void countChanged();

 private:
  std::vector<StripePlan> plans_;
};

}  // namespace velmora
