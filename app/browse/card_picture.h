#pragma once

#include <QColor>
#include <QFuture>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <functional>

#include "app/browse/card_caption.h"

namespace velmora {

// Everything a card's picture is drawn from, as a value: the same look draws the same pixels
// on any thread, and names the picture it draws.
struct CardLook {
  // The artwork block's size in points, and the device pixels per point drawn at.
  QSizeF block;
  qreal ratio = 1;
  bool showsArtwork = true;
  // The poster (null until it is there) and its artwork cache key.
  QImage poster;
  QString artworkKey;
  qreal cornerRadius = 0;
  QColor surround;
  QColor placeholderColor;
  qreal captionGap = 0;
  QString title;
  QString detail;
  CaptionStyle style;
  // The width the caption's lines take.
  qreal lineWidth = 0;
  QUrl symbol;
  qreal symbolSize = 0;
  QSizeF symbolFrame;
  // Drawn over the block when set, as a poster card lays them over its face: the symbol on
  // the placeholder's block while there is no poster, and the favourite's badge.
  QUrl placeholderSymbol;
  QUrl badgeSymbol;

  // The poster by its pixels' identity, not compared pixel by pixel.
  bool operator==(const CardLook& other) const;
};

size_t qHash(const CardLook& look, size_t seed = 0);

// The card's picture: the block (the poster cropped to fill and rounded into the surround, or
// the placeholder's block) with what lies over it, the gap and `caption` (laid out for the
// look) with the symbol.
QImage drawCard(const CardLook& look, const CardCaption& caption);
// The card's picture with its caption laid out here, in fonts of the calling thread's own: for
// a worker thread.
QImage drawCardOffThread(const CardLook& look);
// The block's picture alone, shared by the cards that show the same poster.
QImage drawCardBlock(const CardLook& look);

// Where the look draws the placeholder's symbol and the favourite's badge, in points from the
// block's top left; empty when it draws none.
QRectF placeholderSymbolArea(const CardLook& look);
QRectF badgeArea(const CardLook& look);

// Cards' pictures drawn ahead on worker threads, and the last few drawn kept: a grid shows
// a card's picture from here when its look is ready, so binding a card to another item costs
// the frame no drawing. Bounded in memory; the pictures of cards on screen are drawn in place
// when they are not ready (the card never waits for the worker).
class CardPictures {
 public:
  using Ready = std::function<void(const QImage&)>;

  static CardPictures& shared();

  // The picture kept for `look`, or a null one.
  QImage find(const CardLook& look);
  void keep(const CardLook& look, const QImage& picture);
  // Draws `look` on the worker, unless it is kept or already on its way; `ready` has the
  // picture on `context`'s thread while `context` lives (at once if it is kept).
  void prepare(const CardLook& look, QObject* context, Ready ready);
  // Whether a picture of `look` is on its way.
  bool isPending(const CardLook& look);
  // Draws `look` with the poster `poster` brings on the worker as soon as it is there, and
  // keeps it: a card shows its poster in the frame after it arrives, and this spares that
  // frame the drawing. Nothing is drawn for a poster that does not come.
  void prepareWithPoster(const QFuture<QImage>& poster, const CardLook& look);

 private:
  CardPictures();
  ~CardPictures();
  struct State;
  State* state_;
};

}  // namespace velmora
