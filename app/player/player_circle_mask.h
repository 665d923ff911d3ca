#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>

namespace velmora {

// A containment mask that lets only the circle inscribed in `item` take the pointer (the
// player's round tool buttons).
class PlayerCircleMask : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY itemChanged)

 public:
  using QObject::QObject;
  QQuickItem* item() const { return item_; }
  void setItem(QQuickItem* item);
  Q_INVOKABLE bool contains(const QPointF& point) const;

 Q_SIGNALS:
  void itemChanged();

 private:
  QPointer<QQuickItem> item_;
};

}  // namespace velmora
