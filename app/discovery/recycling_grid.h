#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QMetaProperty>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace velmora {

// A grid of fixed cells that makes a delegate only for the rows meeting its visible band and
// hands the delegates of rows that leave it to rows that come in: scrolling a long catalogue
// rebinds a row's cards instead of making and destroying them (Qt's GridView of this version
// never reuses its delegates). Cell `i` lies at column `i % columns`, row `i / columns`, in the
// grid's own coordinates; the band is `visibleTop` and `visibleHeight`, also in them.
//
// A delegate gets `index` and those of the model's `roles` it has as properties, as it is made
// and again whenever it is bound to another row or its row's data changes. A delegate that
// holds the active focus is never handed on: it stays with its row, outside the band if need
// be, so the focus does not move to another item as the grid scrolls. A delegate waiting for
// a row is hidden (a hidden control loses its hover). With `bufferRows` the rows ahead of the
// band are bound before they come in, a few cells a frame, once the band has moved: scrolling
// spreads the work of a row over frames.
//
// With `wholeRows` each delegate is a whole grid row rather than a cell: its `index` is the
// grid row (its first cell is index × columns), it lies at the grid's left edge, and it is
// given no roles, as it reads its cells from the model itself.
class RecyclingGrid : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QAbstractItemModel* model READ model WRITE setModel NOTIFY modelChanged)
  Q_PROPERTY(QQmlComponent* delegate READ delegate WRITE setDelegate NOTIFY delegateChanged)
  Q_PROPERTY(QStringList roles READ roles WRITE setRoles NOTIFY rolesChanged)
  Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY layoutChanged)
  Q_PROPERTY(qreal cellWidth READ cellWidth WRITE setCellWidth NOTIFY layoutChanged)
  Q_PROPERTY(qreal cellHeight READ cellHeight WRITE setCellHeight NOTIFY layoutChanged)
  Q_PROPERTY(qreal visibleTop READ visibleTop WRITE setVisibleTop NOTIFY bandChanged)
  Q_PROPERTY(qreal visibleHeight READ visibleHeight WRITE setVisibleHeight NOTIFY bandChanged)
  // Rows bound ahead of the band in the direction it last moved, a few cells a frame.
  Q_PROPERTY(int bufferRows READ bufferRows WRITE setBufferRows NOTIFY bandChanged)
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  Q_PROPERTY(bool wholeRows READ wholeRows WRITE setWholeRows NOTIFY layoutChanged)
  // A delegate's index (a row's with `wholeRows`) kept bound outside the band, as a delegate
  // holding the focus is: for a focus held by an item over the grid rather than in it.
  Q_PROPERTY(int keptIndex READ keptIndex WRITE setKeptIndex NOTIFY bandChanged)

 public:
  explicit RecyclingGrid(QQuickItem* parent = nullptr);
  ~RecyclingGrid() override;

  QAbstractItemModel* model() const { return model_; }
  void setModel(QAbstractItemModel* value);
  QQmlComponent* delegate() const { return delegate_; }
  void setDelegate(QQmlComponent* value);
  QStringList roles() const { return roles_; }
  void setRoles(const QStringList& value);
  int columns() const { return columns_; }
  void setColumns(int value);
  qreal cellWidth() const { return cellWidth_; }
  void setCellWidth(qreal value);
  qreal cellHeight() const { return cellHeight_; }
  void setCellHeight(qreal value);
  qreal visibleTop() const { return visibleTop_; }
  void setVisibleTop(qreal value);
  qreal visibleHeight() const { return visibleHeight_; }
  void setVisibleHeight(qreal value);
  int bufferRows() const { return bufferRows_; }
  void setBufferRows(int value);
  int count() const { return count_; }
  bool wholeRows() const { return wholeRows_; }
  void setWholeRows(bool value);
  int keptIndex() const { return keptIndex_; }
  void setKeptIndex(int value);

  // The delegate bound to cell `index` (to grid row `index` with `wholeRows`), if it has one.
  Q_INVOKABLE QQuickItem* itemAtIndex(int index) const;
  // How many delegates wait for a row.
  Q_INVOKABLE int pooledCount() const { return static_cast<int>(pool_.size()); }

 Q_SIGNALS:
  void modelChanged();
  void delegateChanged();
  void rolesChanged();
  void layoutChanged();
  void bandChanged();
  void countChanged();
  // A polish bound cells to other rows (or made their delegates): itemAtIndex() answers anew.
  void cellsBound();

 protected:
  void componentComplete() override;
  void updatePolish() override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  struct Bound {
    QQuickItem* item = nullptr;
    QPersistentModelIndex row;
    int index = -1;
  };
  // What a delegate is given: the role's number and the delegate's property it goes to.
  struct Binding {
    int role = -1;
    QMetaProperty property;
  };

  void schedule();
  // What the delegates stand for: cells, or whole rows of one delegate each.
  int units() const;
  int unitsAcross() const { return wholeRows_ ? 1 : columns_; }
  void refreshCount();
  void releaseAll();
  void resolveBindings(QQuickItem* item);
  QQuickItem* make(int index);
  void write(QQuickItem* item, int index, const QList<int>& changedRoles);
  void release(Bound& bound);
  void keepStackedByIndex(QQuickItem* item, int index);
  void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& changedRoles);

  QPointer<QAbstractItemModel> model_;
  QList<QMetaObject::Connection> modelConnections_;
  QPointer<QQmlComponent> delegate_;
  QStringList roles_;
  int columns_ = 1;
  qreal cellWidth_ = 0;
  qreal cellHeight_ = 0;
  qreal visibleTop_ = 0;
  qreal visibleHeight_ = 0;
  int bufferRows_ = 0;
  qreal lastTop_ = 0;
  bool movingUp_ = false;
  bool scrolled_ = false;
  int count_ = 0;
  bool wholeRows_ = false;
  int keptIndex_ = -1;

  std::vector<Bound> bound_;
  std::vector<QQuickItem*> pool_;
  // Resolved on the first delegate made: the same for every one of the component and model.
  bool bindingsResolved_ = false;
  std::vector<Binding> bindings_;
  QMetaProperty indexProperty_;
};

}  // namespace velmora
