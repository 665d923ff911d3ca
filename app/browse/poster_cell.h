#pragma once

#include <QAbstractItemModel>
#include <QColor>
#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "app/artwork_view/artwork_request.h"
#include "app/browse/card_caption.h"
#include "app/browse/card_picture.h"

namespace velmora {

// A poster card's whole look as one item and one drawn node, for a grid's cell: it is given
// its model and row (one write when the grid hands it another row) and reads the roles it
// draws itself, so a rebind runs no bindings. It draws the same picture as a PosterCard's face:
// the poster block, the caption and the options symbol, from the same CardLook. Its height is
// the cell's (fixed by the grid's layout), so nothing is measured on a rebind: a picture ready
// from the workers is shown as it is, and one is drawn in place only when the cell is on
// screen and its picture is not ready.
class PosterCell : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QAbstractItemModel* model READ model WRITE setModel NOTIFY modelChanged)
  Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
  // The theme's colours and the options symbol: the same for every cell of a grid.
  Q_PROPERTY(QColor surround READ surround WRITE setSurround NOTIFY lookChanged)
  Q_PROPERTY(QColor placeholderColor READ placeholderColor WRITE setPlaceholderColor NOTIFY lookChanged)
  Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor NOTIFY lookChanged)
  Q_PROPERTY(QColor detailColor READ detailColor WRITE setDetailColor NOTIFY lookChanged)
  Q_PROPERTY(QUrl symbol READ symbol WRITE setSymbol NOTIFY lookChanged)
  // The row's roles as read, for what lies over the cell (and tests).
  Q_PROPERTY(QString itemTitle READ itemTitle NOTIFY rowRead)
  Q_PROPERTY(QString itemKind READ itemKind NOTIFY rowRead)
  Q_PROPERTY(bool itemFavorite READ itemFavorite NOTIFY rowRead)
  Q_PROPERTY(QString itemSoundKey READ itemSoundKey NOTIFY rowRead)
  Q_PROPERTY(bool hasImage READ hasImage NOTIFY hasImageChanged)
  // The artwork block's height: the poster's aspect of the cell's width.
  Q_PROPERTY(qreal blockHeight READ blockHeight NOTIFY rowRead)

 public:
  explicit PosterCell(QQuickItem* parent = nullptr);
  ~PosterCell() override;

  QAbstractItemModel* model() const { return model_; }
  void setModel(QAbstractItemModel* value);
  int index() const { return index_; }
  void setIndex(int value);
  QColor surround() const { return surround_; }
  void setSurround(const QColor& value);
  QColor placeholderColor() const { return placeholderColor_; }
  void setPlaceholderColor(const QColor& value);
  QColor titleColor() const { return style_.titleColor; }
  void setTitleColor(const QColor& value);
  QColor detailColor() const { return style_.detailColor; }
  void setDetailColor(const QColor& value);
  QUrl symbol() const { return symbol_; }
  void setSymbol(const QUrl& value);
  QString itemTitle() const { return title_; }
  QString itemKind() const { return kind_; }
  bool itemFavorite() const { return favorite_; }
  QString itemSoundKey() const { return soundKey_; }
  bool hasImage() const { return !poster_.isNull(); }
  qreal blockHeight() const;

  // What the picture at `ratio` is drawn from.
  CardLook look(qreal ratio) const;

 Q_SIGNALS:
  void modelChanged();
  void indexChanged();
  void lookChanged();
  void rowRead();
  void hasImageChanged();

 protected:
  void componentComplete() override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

 private:
  struct Roles {
    int kind = -1;
    int title = -1;
    int artworkURL = -1;
    int metadataLine = -1;
    int favorite = -1;
    int soundKey = -1;
  };

  void readRow();
  void showPoster(const QImage& poster);
  void pictureStale();
  bool live() const { return kind_ == QStringLiteral("live"); }
  bool showsOnScreen() const;
  void prepare(const CardLook& wanted);

  QPointer<QAbstractItemModel> model_;
  QMetaObject::Connection dataConnection_;
  QMetaObject::Connection resetConnection_;
  Roles roles_;
  int index_ = -1;

  QString kind_;
  QString title_;
  QString artworkURL_;
  QString detail_;
  bool favorite_ = false;
  QString soundKey_;

  QColor surround_ = Qt::black;
  QColor placeholderColor_ = Qt::darkGray;
  CaptionStyle style_;
  QUrl symbol_;

  ArtworkRequest request_;
  QImage poster_;
  bool stale_ = true;
  qreal ratio_ = 0;
  // Laid out only to draw in place.
  CardCaption caption_;
  std::optional<CardLook> asked_;
  std::optional<CardLook> readyLook_;
  QImage readyPicture_;
};

}  // namespace velmora
