#pragma once

#include <QAbstractItemModel>
#include <QColor>
#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/artwork_view/artwork_request.h"
#include "app/browse/card_caption.h"
#include "app/browse/card_picture.h"

namespace velmora {

// A whole grid row of poster cards as one item and one drawn node: given the model, its row of
// the grid (one write when the grid hands it another row) and the cells' geometry, it reads its
// cards' roles itself and, as soon as it is bound, asks a worker for the row's picture: each
// card drawn from the same CardLook a PosterCard's face draws, with what the card lays over its
// face (the placeholder's symbol, the favourite's badge). A row on screen before the worker's
// picture is ready is drawn in the frame, from the cards' pictures kept already and only its
// missing cards drawn there.
class PosterRow : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QAbstractItemModel* model READ model WRITE setModel NOTIFY modelChanged)
  // The grid's row: its first card is the model's row index × columns.
  Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
  Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY geometryOfCellsChanged)
  Q_PROPERTY(qreal cardWidth READ cardWidth WRITE setCardWidth NOTIFY geometryOfCellsChanged)
  // From one card's left edge to the next one's.
  Q_PROPERTY(qreal cellWidth READ cellWidth WRITE setCellWidth NOTIFY geometryOfCellsChanged)
  Q_PROPERTY(QColor surround READ surround WRITE setSurround NOTIFY lookChanged)
  Q_PROPERTY(QColor placeholderColor READ placeholderColor WRITE setPlaceholderColor NOTIFY lookChanged)
  Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor NOTIFY lookChanged)
  Q_PROPERTY(QColor detailColor READ detailColor WRITE setDetailColor NOTIFY lookChanged)
  Q_PROPERTY(QUrl symbol READ symbol WRITE setSymbol NOTIFY lookChanged)

 public:
  explicit PosterRow(QQuickItem* parent = nullptr);
  ~PosterRow() override;

  QAbstractItemModel* model() const { return model_; }
  void setModel(QAbstractItemModel* value);
  int index() const { return index_; }
  void setIndex(int value);
  int columns() const { return static_cast<int>(cards_.size()); }
  void setColumns(int value);
  qreal cardWidth() const { return cardWidth_; }
  void setCardWidth(qreal value);
  qreal cellWidth() const { return cellWidth_; }
  void setCellWidth(qreal value);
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

  // What the row's picture at `ratio` is drawn from: one look per column, in order; a column
  // past the model's end has none.
  struct Look {
    std::vector<std::optional<CardLook>> cards;
    qreal cellWidth = 0;
    qreal ratio = 1;
    QColor surround;
    bool operator==(const Look& other) const = default;
  };
  Look look(qreal ratio) const;

  // The places of what a card shows, for the window-system tests' geometry report, in the
  // row's coordinates: each {name, x, y, width, height, visible}. Per card its title over the
  // card's cell (the row's height), "<title> seçenekleri" over the options button's frame at
  // that cell's bottom right, "artworkPlaceholder"
  // over a block without its poster and "favoriteBadge" over a favourite's badge.
  Q_INVOKABLE QVariantList reportedParts() const;
  // How tall the card in `column` is drawn (its block, the gap and its caption, which ends level
  // with the options symbol's frame), else 0: its options button sits at that bottom.
  Q_INVOKABLE qreal cardHeight(int column) const;

  // How many row pictures every PosterRow has drawn in place, in the frame, so far, and how
  // many of their cards had no picture kept and were drawn there.
  static long inPlaceDraws();
  static long inPlaceCards();

 Q_SIGNALS:
  void modelChanged();
  void indexChanged();
  void geometryOfCellsChanged();
  void lookChanged();

 protected:
  void componentComplete() override;
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

 private:
  struct Roles {
    int kind = -1;
    int title = -1;
    int artworkURL = -1;
    int metadataLine = -1;
    int favorite = -1;
  };
  struct Card;
  // The worker's picture on its way, and whether it is still wanted.
  struct Asked {
    Look look;
    std::shared_ptr<std::atomic_bool> dropped;
  };

  void readRow();
  void readCard(int column);
  void pictureStale();
  bool showsOnScreen(qreal tall) const;
  void askAhead();
  void ask(const Look& wanted);
  void dropAsked();

  QPointer<QAbstractItemModel> model_;
  QMetaObject::Connection dataConnection_;
  QMetaObject::Connection resetConnection_;
  Roles roles_;
  int index_ = -1;
  qreal cardWidth_ = 0;
  qreal cellWidth_ = 0;
  std::vector<std::unique_ptr<Card>> cards_;

  QColor surround_ = Qt::black;
  QColor placeholderColor_ = Qt::darkGray;
  CaptionStyle style_;
  QUrl symbol_;

  bool stale_ = true;
  // Set while the row's cards are read: one ask once they all are.
  bool reading_ = false;
  qreal ratio_ = 0;
  std::optional<Asked> asked_;
  std::optional<Look> readyLook_;
  QImage readyPicture_;
};

// The row's picture: each card's picture side by side, `cellWidth` apart, on the surround.
// Lays its captions out on the calling thread.
QImage drawRow(const PosterRow::Look& look);
// The same picture, each card's taken from `cardPicture` (a null picture leaves its column to
// the surround).
QImage drawRow(const PosterRow::Look& look,
               const std::function<QImage(const CardLook&)>& cardPicture);

}  // namespace velmora
