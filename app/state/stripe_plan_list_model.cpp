/*
 * Presents a copy of the Stripe plans to QML as a flat, read-only list. setPlans replaces the
 * whole copy inside a model reset, and data then answers from it by row and role, under the names
 * that roleNames publishes.
 */
#include "app/state/stripe_plan_list_model.h"

namespace velmora {

namespace {

QString qText(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

StripePlanListModel::StripePlanListModel(QObject* parent) : QAbstractListModel(parent) {}

void StripePlanListModel::setPlans(const std::vector<StripePlan>& plans) {
  if (plans_ == plans) return;
  // Must be worked out before the assignment below, which overwrites the old size.
  const bool counted = plans_.size() != plans.size();
  beginResetModel();
  plans_ = plans;
  endResetModel();
  // Emitted after the reset has ended, so a handler that reads count finds the new rows in place.
  if (counted) Q_EMIT countChanged();
}

int StripePlanListModel::rowCount(const QModelIndex& parent) const {
  // A flat list: a valid parent is one of the rows, and rows have no children.
  return parent.isValid() ? 0 : count();
}

QVariant StripePlanListModel::data(const QModelIndex& index, int role) const {
  // An index kept from before a reset to a shorter list may point past the end, so it gets an
  // empty value.
  if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
  const StripePlan& plan = plans_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case SlugRole: return qText(plan.slug);
    case Qt::DisplayRole:
    case TitleRole: return qText(plan.title);
    case UsersRole: return QVariant::fromValue<qint64>(plan.users);
    case DurationMonthsRole: return QVariant::fromValue<qint64>(plan.durationMonths);
    case BillingDaysRole: return QVariant::fromValue<qint64>(plan.billingDays);
    case AmountMinorRole: return QVariant::fromValue<qint64>(plan.amountMinor);
    case FirstChargeMinorRole:
      return plan.firstChargeMinor ? QVariant::fromValue<qint64>(*plan.firstChargeMinor)
                                   : QVariant();
    case CurrencyRole: return qText(plan.currency);
    default: return {};
  }
}

QHash<int, QByteArray> StripePlanListModel::roleNames() const {
  return {{SlugRole, "slug"},
          {TitleRole, "title"},
          {UsersRole, "users"},
          {DurationMonthsRole, "durationMonths"},
          {BillingDaysRole, "billingDays"},
          {AmountMinorRole, "amountMinor"},
          {FirstChargeMinorRole, "firstChargeMinor"},
          {CurrencyRole, "currency"}};
}

}  // namespace velmora
