/*
 * Mirrors the chosen roles of one model row into a map and signals when that map differs. Changes
 * of the model, the index and the roles end in read(), which builds the map from scratch; changes
 * of the model's data or shape also raise the revision, whichever row they touch.
 */
#include "app/discovery/model_row.h"

#include "app/components/assign_changed.h"

namespace velmora {

ModelRow::ModelRow(QObject* parent) : QObject(parent) {}

ModelRow::~ModelRow() {
  // Cut here because the lambdas use members, which are gone by the time QObject's own destructor
  // would drop the connections.
  for (const QMetaObject::Connection& connection : connections_) disconnect(connection);
}

void ModelRow::setModel(QAbstractItemModel* value) {
  if (model_ == value) return;
  for (const QMetaObject::Connection& connection : connections_) disconnect(connection);
  connections_.clear();
  model_ = value;
  if (model_) {
    const auto reshaped = [this] {
      changed();
      Q_EMIT restructured();
    };
    // On destroyed the guarded pointer is null already, so the shared handler empties the values.
    connections_ = {
        connect(model_, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& top, const QModelIndex& bottom) {
                  // A change of rows 3 to 5 rereads index 4 but not index 7; the revision rises
                  // for both.
                  if (index_ >= top.row() && index_ <= bottom.row()) read();
                  ++revision_;
                  Q_EMIT revisionChanged();
                }),
        connect(model_, &QAbstractItemModel::rowsInserted, this, reshaped),
        connect(model_, &QAbstractItemModel::rowsRemoved, this, reshaped),
        connect(model_, &QAbstractItemModel::rowsMoved, this, reshaped),
        connect(model_, &QAbstractItemModel::modelReset, this, reshaped),
        connect(model_, &QAbstractItemModel::layoutChanged, this, reshaped),
        connect(model_, &QObject::destroyed, this, reshaped),
    };
  }
  Q_EMIT modelChanged();
  changed();
}

void ModelRow::setIndex(int value) {
  if (!assignChanged(index_, value)) return;
  Q_EMIT indexChanged();
  read();
}

void ModelRow::setRoles(const QStringList& value) {
  if (!assignChanged(roles_, value)) return;
  Q_EMIT rolesChanged();
  read();
}

QVariant ModelRow::data(int row, const QString& role) const {
  if (!model_ || row < 0 || row >= model_->rowCount()) return {};
  return model_->index(row, 0).data(model_->roleNames().key(role.toUtf8(), -1));
}

int ModelRow::countWhere(const QString& role, const QVariant& value) const {
  if (!model_) return 0;
  const int number = model_->roleNames().key(role.toUtf8(), -1);
  // An unknown role stops here: otherwise rows would be asked for role -1, and an invalid value
  // could match them all.
  if (number < 0) return 0;
  int count = 0;
  for (int row = 0, rows = model_->rowCount(); row < rows; ++row) {
    if (model_->index(row, 0).data(number) == value) ++count;
  }
  return count;
}

void ModelRow::changed() {
  read();
  ++revision_;
  Q_EMIT revisionChanged();
}

void ModelRow::read() {
  QVariantMap values;
  if (model_ && index_ >= 0 && index_ < model_->rowCount()) {
    const QHash<int, QByteArray> names = model_->roleNames();
    const QModelIndex row = model_->index(index_, 0);
    for (const QString& role : roles_) {
      const int number = names.key(role.toUtf8(), -1);
      if (number >= 0) values.insert(role, row.data(number));
    }
  }
  // A reread that finds the same values stays silent, so bindings on them do not run again.
  if (values == values_) return;
  values_ = std::move(values);
  Q_EMIT valuesChanged();
}

}  // namespace velmora
