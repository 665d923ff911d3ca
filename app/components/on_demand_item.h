#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace velmora {

// Makes `component` inside `container` while `wanted` holds, with no item of its own (an idle
// Loader is an item the scene graph visits on every frame): grids make cards by the dozen,
// and most of their decorations never show. With `keep` the item stays once made and shows
// and hides itself.
class OnDemandItem : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* container READ container WRITE setContainer NOTIFY containerChanged)
  Q_PROPERTY(QQmlComponent* component READ component WRITE setComponent NOTIFY componentChanged)
  Q_PROPERTY(bool wanted READ wanted WRITE setWanted NOTIFY wantedChanged)
  Q_PROPERTY(bool keep READ keep WRITE setKeep NOTIFY keepChanged)
  Q_PROPERTY(QQuickItem* item READ item NOTIFY itemChanged)

 public:
  explicit OnDemandItem(QObject* parent = nullptr);
  ~OnDemandItem() override;

  QQuickItem* container() const { return container_; }
  void setContainer(QQuickItem* value);
  QQmlComponent* component() const { return component_; }
  void setComponent(QQmlComponent* value);
  bool wanted() const { return wanted_; }
  void setWanted(bool value);
  bool keep() const { return keep_; }
  void setKeep(bool value);
  QQuickItem* item() const { return item_; }

  void classBegin() override {}
  void componentComplete() override;

 Q_SIGNALS:
  void containerChanged();
  void componentChanged();
  void wantedChanged();
  void keepChanged();
  void itemChanged();

 private:
  void update();

  QPointer<QQuickItem> container_;
  QPointer<QQmlComponent> component_;
  bool wanted_ = false;
  bool keep_ = false;
  bool complete_ = false;
  QPointer<QQuickItem> item_;
};

}  // namespace velmora
