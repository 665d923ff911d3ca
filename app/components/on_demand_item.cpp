#include "app/components/on_demand_item.h"

#include <QQmlContext>
#include <QQmlEngine>

namespace velmora {

OnDemandItem::OnDemandItem(QObject* parent) : QObject(parent) {}

OnDemandItem::~OnDemandItem() = default;

void OnDemandItem::setContainer(QQuickItem* value) {
  if (container_ == value) return;
  container_ = value;
  Q_EMIT containerChanged();
  update();
}

void OnDemandItem::setComponent(QQmlComponent* value) {
  if (component_ == value) return;
  component_ = value;
  Q_EMIT componentChanged();
  update();
}

void OnDemandItem::setWanted(bool value) {
  if (wanted_ == value) return;
  wanted_ = value;
  Q_EMIT wantedChanged();
  update();
}

void OnDemandItem::setKeep(bool value) {
  if (keep_ == value) return;
  keep_ = value;
  Q_EMIT keepChanged();
  update();
}

void OnDemandItem::componentComplete() {
  complete_ = true;
  update();
}

void OnDemandItem::update() {
  if (!complete_) return;
  if (wanted_ && !item_ && container_ && component_) {
    QQmlContext* context = component_->creationContext();
    if (context == nullptr) context = qmlContext(this);
    QObject* made = component_->beginCreate(context);
    auto* madeItem = qobject_cast<QQuickItem*>(made);
    if (madeItem == nullptr) {
      delete made;
      return;
    }
    // In its container before its bindings settle, as a Loader's item is.
    QQmlEngine::setObjectOwnership(madeItem, QQmlEngine::CppOwnership);
    madeItem->setParent(container_);
    madeItem->setParentItem(container_);
    component_->completeCreate();
    item_ = madeItem;
    Q_EMIT itemChanged();
  } else if (!wanted_ && item_ && !keep_) {
    QQuickItem* gone = item_;
    item_ = nullptr;
    // Hidden and left in its container until it goes: taken out at once, its anchors and
    // bindings on the parent would be evaluated against nothing.
    gone->setVisible(false);
    gone->deleteLater();
    Q_EMIT itemChanged();
  }
}

}  // namespace velmora
