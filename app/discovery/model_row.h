#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace velmora {

// One row of a list model as QML properties, for an item that stands over whichever row it is
// given rather than being a delegate: `values` holds the row's `roles` by name and follows
// the row's changes. `revision` counts the model's changes of any row, for bindings over the
// whole model (`countWhere`).
class ModelRow : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QAbstractItemModel* model READ model WRITE setModel NOTIFY modelChanged)
  Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
  Q_PROPERTY(QStringList roles READ roles WRITE setRoles NOTIFY rolesChanged)
  // Empty while the index lies outside the model.
  Q_PROPERTY(QVariantMap values READ values NOTIFY valuesChanged)
  Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

 public:
  explicit ModelRow(QObject* parent = nullptr);
  ~ModelRow() override;

  QAbstractItemModel* model() const { return model_; }
  void setModel(QAbstractItemModel* value);
  int index() const { return index_; }
  void setIndex(int value);
  QStringList roles() const { return roles_; }
  void setRoles(const QStringList& value);
  QVariantMap values() const { return values_; }
  int revision() const { return revision_; }

  // The value of `role` in another row of the model; invalid outside it.
  Q_INVOKABLE QVariant data(int row, const QString& role) const;
  // How many of the model's rows hold `value` under `role`.
  Q_INVOKABLE int countWhere(const QString& role, const QVariant& value) const;

 Q_SIGNALS:
  void modelChanged();
  void indexChanged();
  void rolesChanged();
  void valuesChanged();
  void revisionChanged();
  // The model's rows were reset, inserted, removed or moved: an index may name another item.
  void restructured();

 private:
  void read();
  void changed();

  QPointer<QAbstractItemModel> model_;
  QList<QMetaObject::Connection> connections_;
  int index_ = -1;
  QStringList roles_;
  QVariantMap values_;
  int revision_ = 0;
};

}  // namespace velmora
