#include "app/discovery/recycling_grid.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlInfo>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "app/components/assign_changed.h"

namespace velmora {

RecyclingGrid::RecyclingGrid(QQuickItem* parent) : QQuickItem(parent) {}

RecyclingGrid::~RecyclingGrid() {
  for (const QMetaObject::Connection& connection : modelConnections_) disconnect(connection);
}

void RecyclingGrid::setModel(QAbstractItemModel* value) {
  if (model_ == value) return;
  for (const QMetaObject::Connection& connection : modelConnections_) disconnect(connection);
  modelConnections_.clear();
  model_ = value;
  if (model_) {
    const auto restructured = [this] {
      refreshCount();
      schedule();
    };
    modelConnections_ = {
        connect(model_, &QAbstractItemModel::dataChanged, this, &RecyclingGrid::onDataChanged),
        connect(model_, &QAbstractItemModel::rowsInserted, this, restructured),
        connect(model_, &QAbstractItemModel::rowsRemoved, this, restructured),
        connect(model_, &QAbstractItemModel::rowsMoved, this, restructured),
        connect(model_, &QAbstractItemModel::modelReset, this, restructured),
        connect(model_, &QAbstractItemModel::layoutChanged, this, restructured),
        // By then the guarded pointer is null already: setModel(nullptr) would see no change.
        connect(model_, &QObject::destroyed, this,
                [this] {
                  modelConnections_.clear();
                  releaseAll();
                  bindingsResolved_ = false;
                  refreshCount();
                  schedule();
                  Q_EMIT modelChanged();
                }),
    };
  }
  // The rows bound so far are another model's, and so may be its role numbers.
  releaseAll();
  bindingsResolved_ = false;
  refreshCount();
  schedule();
  Q_EMIT modelChanged();
}

void RecyclingGrid::setDelegate(QQmlComponent* value) {
  if (delegate_ == value) return;
  releaseAll();
  for (QQuickItem* item : pool_) item->deleteLater();
  pool_.clear();
  bindingsResolved_ = false;
  delegate_ = value;
  schedule();
  Q_EMIT delegateChanged();
}

void RecyclingGrid::setRoles(const QStringList& value) {
  if (!assignChanged(roles_, value)) return;
  bindingsResolved_ = false;
  for (const Bound& bound : bound_) {
    resolveBindings(bound.item);
    write(bound.item, bound.index, {});
  }
  Q_EMIT rolesChanged();
}

void RecyclingGrid::setColumns(int value) {
  if (!assignChanged(columns_, std::max(1, value))) return;
  Q_EMIT layoutChanged();
  schedule();
}
void RecyclingGrid::setCellWidth(qreal value) {
  if (!assignChanged(cellWidth_, value)) return;
  Q_EMIT layoutChanged();
  schedule();
}
void RecyclingGrid::setCellHeight(qreal value) {
  if (!assignChanged(cellHeight_, value)) return;
  Q_EMIT layoutChanged();
  schedule();
}
void RecyclingGrid::setVisibleTop(qreal value) {
  if (!assignChanged(visibleTop_, value)) return;
  Q_EMIT bandChanged();
  schedule();
}
void RecyclingGrid::setBufferRows(int value) {
  if (!assignChanged(bufferRows_, std::max(0, value))) return;
  Q_EMIT bandChanged();
  schedule();
}
void RecyclingGrid::setWholeRows(bool value) {
  if (wholeRows_ == value) return;
  // A cell's delegate cannot stand for a row, nor a row's for a cell.
  releaseAll();
  for (QQuickItem* item : pool_) item->deleteLater();
  pool_.clear();
  bindingsResolved_ = false;
  wholeRows_ = value;
  Q_EMIT layoutChanged();
  schedule();
}
void RecyclingGrid::setKeptIndex(int value) {
  if (!assignChanged(keptIndex_, value)) return;
  Q_EMIT bandChanged();
  schedule();
}
void RecyclingGrid::setVisibleHeight(qreal value) {
  if (!assignChanged(visibleHeight_, value)) return;
  Q_EMIT bandChanged();
  schedule();
}

QQuickItem* RecyclingGrid::itemAtIndex(int index) const {
  for (const Bound& bound : bound_) {
    if (bound.index == index) return bound.item;
  }
  return nullptr;
}

void RecyclingGrid::componentComplete() {
  QQuickItem::componentComplete();
  refreshCount();
  // The first cells exist once the grid is complete, not a frame later.
  updatePolish();
}

void RecyclingGrid::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  schedule();
}

int RecyclingGrid::units() const {
  return wholeRows_ ? (count_ + columns_ - 1) / columns_ : count_;
}

void RecyclingGrid::schedule() {
  if (isComponentComplete()) polish();
}

void RecyclingGrid::refreshCount() {
  const int count = model_ ? model_->rowCount() : 0;
  if (assignChanged(count_, count)) Q_EMIT countChanged();
}

void RecyclingGrid::releaseAll() {
  for (Bound& bound : bound_) release(bound);
  bound_.clear();
}

void RecyclingGrid::updatePolish() {
  if (!isComponentComplete()) return;
  // The cells the band meets, and the rows ahead of it in the direction it last moved.
  int first = 0;
  int last = -1;
  int aheadFirst = 0;
  int aheadLast = -1;
  const int units = this->units();
  const int across = unitsAcross();
  if (model_ && delegate_ && units > 0 && cellHeight_ > 0 && visibleHeight_ > 0) {
    const int rows = (units + across - 1) / across;
    const int firstRow = std::max(0, static_cast<int>(std::floor(visibleTop_ / cellHeight_)));
    const int lastRow = std::min(
        rows - 1, static_cast<int>(std::ceil((visibleTop_ + visibleHeight_) / cellHeight_)) - 1);
    first = firstRow * across;
    last = std::min(units - 1, (lastRow + 1) * across - 1);
    if (visibleTop_ != lastTop_) {
      movingUp_ = visibleTop_ < lastTop_;
      scrolled_ = true;
    }
    lastTop_ = visibleTop_;
    // Only once the band moves: a grid that is only shown binds no more than it shows.
    const int aheadRows = !scrolled_ ? 0
                          : movingUp_ ? std::min(bufferRows_, firstRow)
                                    : std::min(bufferRows_, rows - 1 - lastRow);
    if (aheadRows > 0) {
      aheadFirst = movingUp_ ? (firstRow - aheadRows) * across : last + 1;
      aheadLast = movingUp_ ? first - 1 : std::min(units - 1, last + aheadRows * across);
    }
  }
  const auto shown = [&](int index) { return index >= first && index <= last; };
  const auto ahead = [&](int index) { return index >= aheadFirst && index <= aheadLast; };
  // Every cell from the lowest to the highest of both ranges, and whether a delegate has it.
  const int low = aheadLast >= aheadFirst ? std::min(first, aheadFirst) : first;
  const int high = std::max(last, aheadLast);
  std::vector<bool> taken(static_cast<std::size_t>(std::max(0, high - low + 1)), false);
  const auto slot = [&](int index) { return taken[static_cast<std::size_t>(index - low)]; };

  // Delegates follow their rows through the model's changes (a whole row stays the grid's
  // row); those whose row left both ranges (or the model) wait for another, unless they hold
  // the focus or are kept and their row is still there.
  std::vector<Bound> kept;
  kept.reserve(bound_.size());
  for (Bound& bound : bound_) {
    const int index = wholeRows_ ? bound.index : bound.row.isValid() ? bound.row.row() : -1;
    const bool there = index >= 0 && index < units;
    const bool inRange = shown(index) || ahead(index);
    const bool wanted =
        there && (inRange || index == keptIndex_ || bound.item->hasActiveFocus());
    if (!wanted || (inRange && slot(index))) {
      release(bound);
      continue;
    }
    if (index != bound.index) {
      bound.index = index;
      if (indexProperty_.isValid()) indexProperty_.write(bound.item, index);
    }
    if (inRange) slot(index) = true;
    kept.push_back(bound);
  }
  bound_ = std::move(kept);

  // The band's cells all at once; the rows ahead a few cells a frame, nearest first, so that
  // a row is mostly bound before it comes in and no one frame binds a whole row.
  bool boundAny = false;
  const auto bindAt = [&](int index) {
    boundAny = true;
    QQuickItem* item = nullptr;
    if (!pool_.empty()) {
      item = pool_.back();
      pool_.pop_back();
      resolveBindings(item);
      if (indexProperty_.isValid()) indexProperty_.write(item, index);
      if (!wholeRows_) write(item, index, {});
      item->setVisible(true);
    } else {
      item = make(index);
      if (item == nullptr) return false;
    }
    const QPersistentModelIndex row =
        wholeRows_ ? QPersistentModelIndex() : QPersistentModelIndex(model_->index(index, 0));
    bound_.push_back(Bound{item, row, index});
    keepStackedByIndex(item, index);
    slot(index) = true;
    return true;
  };
  for (int index = first; index <= last; ++index) {
    if (!slot(index) && !bindAt(index)) return;
  }
  // A whole row costs a row of cells: it is bound one a frame.
  int budget = wholeRows_ ? 1 : std::max(1, columns_ * 3 / 4);
  bool behind = false;
  for (int step = 0; step <= aheadLast - aheadFirst; ++step) {
    const int index = movingUp_ ? aheadLast - step : aheadFirst + step;
    if (slot(index)) continue;
    if (budget == 0) {
      behind = true;
      break;
    }
    if (!bindAt(index)) return;
    --budget;
  }
  // The rest once the frame is done (the next frame's polish may come first).
  if (behind) QTimer::singleShot(0, this, [this] { polish(); });

  for (const Bound& bound : bound_) {
    bound.item->setPosition(QPointF((bound.index % across) * cellWidth_,
                                    (bound.index / across) * cellHeight_));
  }
  if (boundAny) Q_EMIT cellsBound();
}

void RecyclingGrid::resolveBindings(QQuickItem* item) {
  if (bindingsResolved_ || model_ == nullptr) return;
  bindings_.clear();
  const QMetaObject* meta = item->metaObject();
  const int index = meta->indexOfProperty("index");
  indexProperty_ = index >= 0 ? meta->property(index) : QMetaProperty();
  bindingsResolved_ = true;
  if (wholeRows_) return;
  const QHash<int, QByteArray> names = model_->roleNames();
  for (const QString& role : roles_) {
    const QByteArray name = role.toUtf8();
    const int property = meta->indexOfProperty(name.constData());
    const int number = names.key(name, -1);
    if (property < 0 || number < 0) continue;
    bindings_.push_back(Binding{number, meta->property(property)});
  }
}

QQuickItem* RecyclingGrid::make(int index) {
  QQmlContext* context = delegate_->creationContext();
  if (context == nullptr) context = qmlContext(this);
  QObject* object = delegate_->beginCreate(context);
  auto* item = qobject_cast<QQuickItem*>(object);
  if (item == nullptr) {
    qmlWarning(this) << "the delegate is not an item: " << delegate_->errorString();
    if (object != nullptr) {
      delegate_->completeCreate();
      delete object;
    }
    return nullptr;
  }
  QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
  item->setParent(this);
  item->setParentItem(this);
  resolveBindings(item);
  // Required properties are given before the delegate completes.
  QVariantMap initial;
  const QModelIndex row = model_->index(index, 0);
  for (const Binding& binding : bindings_) {
    initial.insert(QString::fromLatin1(binding.property.name()), row.data(binding.role));
  }
  if (indexProperty_.isValid()) initial.insert(QStringLiteral("index"), index);
  delegate_->setInitialProperties(item, initial);
  delegate_->completeCreate();
  return item;
}

void RecyclingGrid::write(QQuickItem* item, int index, const QList<int>& changedRoles) {
  const QModelIndex row = model_->index(index, 0);
  for (const Binding& binding : bindings_) {
    if (!changedRoles.isEmpty() && !changedRoles.contains(binding.role)) continue;
    // A value the delegate has already (most cards of a grid share their kind, say) is not
    // written: each write runs the delegate's bindings on that property.
    const QVariant value = row.data(binding.role);
    if (binding.property.read(item) == value) continue;
    binding.property.write(item, value);
  }
}

void RecyclingGrid::release(Bound& bound) {
  bound.item->setVisible(false);
  pool_.push_back(bound.item);
  bound.item = nullptr;
}

// Tab moves through the cards in the model's order, whichever rows their delegates served.
void RecyclingGrid::keepStackedByIndex(QQuickItem* item, int index) {
  QQuickItem* before = nullptr;
  int beforeIndex = -1;
  QQuickItem* after = nullptr;
  int afterIndex = units();
  for (const Bound& bound : bound_) {
    if (bound.item == item) continue;
    if (bound.index < index && bound.index > beforeIndex) {
      before = bound.item;
      beforeIndex = bound.index;
    } else if (bound.index > index && bound.index < afterIndex) {
      after = bound.item;
      afterIndex = bound.index;
    }
  }
  if (before != nullptr) {
    item->stackAfter(before);
  } else if (after != nullptr) {
    item->stackBefore(after);
  }
}

void RecyclingGrid::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                  const QList<int>& changedRoles) {
  if (!bindingsResolved_ || wholeRows_) return;
  // By the rows the delegates follow: a change of the model's shape may not be laid out yet.
  for (const Bound& bound : bound_) {
    const int row = bound.row.row();
    if (bound.row.isValid() && row >= topLeft.row() && row <= bottomRight.row()) {
      write(bound.item, row, changedRoles);
    }
  }
}

}  // namespace velmora
