#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractItemModel>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include "core/browse/hero_pager.h"

namespace velmora {

// The hero panel's state over a list of items (a model with the catalogue item roles "key",
// "title", "description", "detailLine", "artworkURL", "favorite", "soundKey"): the page on
// show, its texts, the shown item's values and the sizes of the wide or narrow layout. Pages
// turn only through step(); a new list of item keys starts again at the first page.
class HeroViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QAbstractItemModel* items READ items WRITE setItems NOTIFY itemsChanged)
  Q_PROPERTY(double width READ width WRITE setWidth NOTIFY layoutChanged)
  Q_PROPERTY(int selected READ selected NOTIFY pageChanged)
  Q_PROPERTY(int count READ count NOTIFY pageChanged)
  // False while the index is past the list's end: nothing of an item is drawn then.
  Q_PROPERTY(bool showsItem READ showsItem NOTIFY pageChanged)
  Q_PROPERTY(QString pageText READ pageText NOTIFY pageChanged)
  Q_PROPERTY(QString pageAccessibleName READ pageAccessibleName NOTIFY pageChanged)

  Q_PROPERTY(QString title READ title NOTIFY shownChanged)
  Q_PROPERTY(QString description READ description NOTIFY shownChanged)
  Q_PROPERTY(QString detailLine READ detailLine NOTIFY shownChanged)
  Q_PROPERTY(QString artworkURL READ artworkURL NOTIFY shownChanged)
  Q_PROPERTY(bool favorite READ favorite NOTIFY shownChanged)

  Q_PROPERTY(bool wide READ wide NOTIFY layoutChanged)
  Q_PROPERTY(double titleSize READ titleSize NOTIFY layoutChanged)
  Q_PROPERTY(double titleTracking READ titleTracking NOTIFY layoutChanged)
  Q_PROPERTY(double descriptionSize READ descriptionSize NOTIFY layoutChanged)
  Q_PROPERTY(double padding READ padding NOTIFY layoutChanged)
  Q_PROPERTY(double spacing READ spacing NOTIFY layoutChanged)
  Q_PROPERTY(double columnFraction READ columnFraction NOTIFY layoutChanged)
  Q_PROPERTY(double pageControlPadding READ pageControlPadding NOTIFY layoutChanged)

 public:
  explicit HeroViewModel(QObject* parent = nullptr);

  QAbstractItemModel* items() const { return items_; }
  void setItems(QAbstractItemModel* items);
  double width() const { return width_; }
  void setWidth(double width);

  int selected() const { return selected_; }
  int count() const;
  bool showsItem() const { return selected_ < count(); }
  QString pageText() const;
  QString pageAccessibleName() const;

  QString title() const { return text("title"); }
  QString description() const { return text("description"); }
  QString detailLine() const { return text("detailLine"); }
  QString artworkURL() const { return text("artworkURL"); }
  bool favorite() const { return value("favorite").toBool(); }

  bool wide() const { return layout_.wide; }
  double titleSize() const { return layout_.titleSize; }
  double titleTracking() const { return layout_.titleTracking; }
  double descriptionSize() const { return layout_.descriptionSize; }
  double padding() const { return layout_.padding; }
  double spacing() const { return layout_.spacing; }
  double columnFraction() const { return layout_.columnFraction; }
  double pageControlPadding() const { return layout_.pageControlPadding; }

  // Moves by -1 or +1, wrapping at both ends, and plays the poster sound for the new page.
  Q_INVOKABLE void step(int by);

 Q_SIGNALS:
  void itemsChanged();
  void pageChanged();
  void shownChanged();
  void layoutChanged();

 private:
  QVariant value(const char* role) const;
  QString text(const char* role) const { return value(role).toString(); }
  QStringList keys() const;
  void listChanged();
  void select(int index);

  QPointer<QAbstractItemModel> items_;
  QStringList keys_;
  int selected_ = 0;
  double width_ = 0;
  HeroPager::Layout layout_ = HeroPager::layout(0);
};

}  // namespace velmora
