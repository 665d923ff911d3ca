#include "app/browse/card_picture.h"

#include <QCache>
#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>

#include <cmath>
#include <vector>

#include "app/artwork_view/artwork_image.h"
#include "app/artwork_view/prepared_picture.h"
#include "app/browse/font_memo.h"

namespace velmora {

namespace {

// About forty cards at twice the pixels, a hundred and fifty at one: the rows ahead of a grid
// and a screen of them.
constexpr qsizetype kKeptKilobytes = 24 * 1024;
constexpr int kWorkers = 2;
// The poster card's decorations (PosterCard.qml).
constexpr qreal kPlaceholderSymbolSize = 30;
constexpr qreal kBadgeSize = 25;
constexpr qreal kBadgeInset = 6;
constexpr qreal kBadgeSymbolSize = 11;

// The symbol's picture scaled once to the pixels it covers; every card shows the same one.
QImage symbolPicture(const QUrl& symbol, int pixels) {
  static QMutex mutex;
  static QCache<QString, QImage> pictures(16);
  const QString key = symbol.toString() + QLatin1Char('@') + QString::number(pixels);
  QMutexLocker lock(&mutex);
  if (const QImage* found = pictures.object(key)) return *found;
  QImage picture(symbol.isLocalFile() ? symbol.toLocalFile() : symbol.toString());
  if (!picture.isNull() && pixels > 0) {
    picture = picture.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  pictures.insert(key, new QImage(picture));
  return picture;
}

// A font of its own for another thread: copies of one font share their private part, which
// each thread's text engine fills in as it measures.
QFont ownFont(const QFont& font) {
  return memoForFont<QFont>(font, [](const QFont& given) {
    QFont own;
    own.fromString(given.toString());
    return own;
  });
}

CaptionStyle ownStyle(const CaptionStyle& style) {
  CaptionStyle own = style;
  own.titleFont = ownFont(style.titleFont);
  own.detailFont = ownFont(style.detailFont);
  return own;
}

// Where an item `inner` long starts when a centred anchor centres it in one `outer` long.
qreal centredIn(qreal outer, qreal inner) {
  // A centred anchor takes an odd length's centre half a point further, so that an odd
  // length centred in an odd one starts at a whole point.
  const auto centre = [](qreal length) {
    return static_cast<int>(length) % 2 != 0 ? (length + 1) / 2 : length / 2;
  };
  return centre(outer) - centre(inner);
}

// A symbol's whole picture (the build makes them 64 pixels square) scaled into `area` as the
// scene graph scales an image item's texture.
void drawSymbol(QPainter& painter, const QUrl& symbol, const QRectF& area) {
  static QMutex mutex;
  static QHash<QUrl, QImage> textures;
  QImage texture;
  {
    QMutexLocker lock(&mutex);
    auto found = textures.find(symbol);
    if (found == textures.end()) {
      found = textures.insert(symbol, symbolPicture(symbol, 0).convertToFormat(
                                          QImage::Format_ARGB32_Premultiplied));
    }
    texture = *found;
  }
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(area, texture);
  painter.restore();
}

// The favourite's badge, a dark disc, as the scene graph draws a rounded rectangle whose
// radius is half its side: four quarters of a disc of the radius taken to a whole point, and
// the straight band left between them filled.
QImage badgePicture(qreal ratio) {
  static QMutex mutex;
  static QHash<qreal, QImage> made;
  QMutexLocker lock(&mutex);
  if (const auto found = made.constFind(ratio); found != made.constEnd()) return *found;
  const QColor colour = QColor::fromRgbF(0, 0, 0, 0.76f);
  const qreal side = kBadgeSize;
  const int radius = static_cast<int>(std::floor(side / 2));
  const int discPixels = static_cast<int>(std::round(2 * radius * ratio));
  QImage disc(discPixels, discPixels, QImage::Format_ARGB32_Premultiplied);
  disc.setDevicePixelRatio(ratio);
  disc.fill(Qt::transparent);
  {
    QPainter painter(&disc);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(0, 0, 2 * radius, 2 * radius), radius, radius);
  }
  const int pixels = static_cast<int>(std::ceil(side * ratio));
  QImage badge(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  badge.fill(Qt::transparent);
  {
    QPainter painter(&badge);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.scale(ratio, ratio);
    const qreal quarter = radius;
    const int sourceQuarter = static_cast<int>(std::round(radius * ratio));
    for (const int column : {0, 1}) {
      for (const int row : {0, 1}) {
        painter.drawImage(QRectF(column * (side - quarter), row * (side - quarter), quarter, quarter),
                          disc,
                          QRectF(column * sourceQuarter, row * sourceQuarter, sourceQuarter,
                                 sourceQuarter));
      }
    }
    painter.fillRect(QRectF(quarter, 0, side - 2 * quarter, side), colour);
    painter.fillRect(QRectF(0, quarter, quarter, side - 2 * quarter), colour);
    painter.fillRect(QRectF(side - quarter, quarter, quarter, side - 2 * quarter), colour);
  }
  made.insert(ratio, badge);
  return badge;
}

// What a poster card lays over its face, in points.
void drawOverBlock(QPainter& painter, const CardLook& look) {
  if (const QRectF area = placeholderSymbolArea(look); !area.isEmpty()) {
    drawSymbol(painter, look.placeholderSymbol, area);
  }
  if (const QRectF area = badgeArea(look); !area.isEmpty()) {
    painter.drawImage(area, badgePicture(look.ratio));
    const qreal inset = centredIn(kBadgeSize, kBadgeSymbolSize);
    drawSymbol(painter, look.badgeSymbol,
               QRectF(area.topLeft() + QPointF(inset, inset),
                      QSizeF(kBadgeSymbolSize, kBadgeSymbolSize)));
  }
}

}  // namespace

QRectF placeholderSymbolArea(const CardLook& look) {
  if (look.placeholderSymbol.isEmpty() || !look.showsArtwork || !look.poster.isNull()) return {};
  return QRectF(QPointF(centredIn(look.block.width(), kPlaceholderSymbolSize),
                        centredIn(look.block.height(), kPlaceholderSymbolSize)),
                QSizeF(kPlaceholderSymbolSize, kPlaceholderSymbolSize));
}

QRectF badgeArea(const CardLook& look) {
  if (look.badgeSymbol.isEmpty()) return {};
  return QRectF(QPointF(look.block.width() - kBadgeInset - kBadgeSize, kBadgeInset),
                QSizeF(kBadgeSize, kBadgeSize));
}

QImage drawCardOffThread(const CardLook& look) {
  CardCaption caption;
  caption.layOut(look.title, look.detail, ownStyle(look.style), look.lineWidth);
  return drawCard(look, caption);
}

bool CardLook::operator==(const CardLook& other) const {
  return block == other.block && ratio == other.ratio && showsArtwork == other.showsArtwork &&
         poster.cacheKey() == other.poster.cacheKey() && artworkKey == other.artworkKey &&
         cornerRadius == other.cornerRadius && surround == other.surround &&
         placeholderColor == other.placeholderColor && captionGap == other.captionGap &&
         title == other.title && detail == other.detail && style == other.style &&
         lineWidth == other.lineWidth && symbol == other.symbol &&
         symbolSize == other.symbolSize && symbolFrame == other.symbolFrame &&
         placeholderSymbol == other.placeholderSymbol && badgeSymbol == other.badgeSymbol;
}

size_t qHash(const CardLook& look, size_t seed) {
  return qHashMulti(seed, look.block.width(), look.block.height(), look.ratio, look.showsArtwork,
                    look.poster.cacheKey(), look.artworkKey, look.cornerRadius,
                    look.surround.rgba(), look.placeholderColor.rgba(), look.captionGap,
                    look.title, look.detail, look.style.titleFont, look.style.detailFont,
                    look.style.titleColor.rgba(), look.style.detailColor.rgba(),
                    look.style.titleLines, look.style.spacing, look.lineWidth, look.symbol,
                    look.symbolSize, look.symbolFrame.width(), look.symbolFrame.height(),
                    look.placeholderSymbol, look.badgeSymbol);
}

QImage drawCardBlock(const CardLook& look) {
  const QSize pixels(static_cast<int>(std::ceil(look.block.width() * look.ratio)),
                     static_cast<int>(std::ceil(look.block.height() * look.ratio)));
  if (!look.showsArtwork || pixels.isEmpty()) return {};
  const qreal radius = look.cornerRadius * look.ratio;
  if (!look.poster.isNull()) {
    // Scaled to the block's pixels and rounded once; the cards that show it share it.
    const ArtworkImage::Placement placement = ArtworkImage::place(
        QSizeF(look.poster.size()), QRectF(QPointF(0, 0), look.block), false);
    return preparedPicture(look.artworkKey, look.poster,
                           PictureRecipe{placement.source.toAlignedRect(), pixels, radius,
                                         look.surround});
  }
  // The placeholder's block: the same for every card of a size.
  QImage block(1, 1, QImage::Format_RGB32);
  block.fill(look.placeholderColor);
  return preparedPicture(
      QStringLiteral("placeholder:") + look.placeholderColor.name(QColor::HexArgb), block,
      PictureRecipe{block.rect(), pixels, radius, look.surround});
}

QImage drawCard(const CardLook& look, const CardCaption& caption) {
  const qreal ratio = look.ratio;
  const qreal width = look.block.width();
  const qreal captionTop = look.block.height() + look.captionGap;
  const QSize pixels(static_cast<int>(std::ceil(width * ratio)),
                     static_cast<int>(std::ceil((captionTop + caption.height()) * ratio)));
  if (pixels.isEmpty()) return {};
  QImage image(pixels, look.surround.alpha() == 255 ? QImage::Format_RGB32
                                                    : QImage::Format_ARGB32_Premultiplied);
  const QImage block = drawCardBlock(look);
  const int blockPixels = std::min(pixels.height(), block.height());
  QPainter painter(&image);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  if (block.isNull() || block.hasAlphaChannel()) {
    painter.fillRect(image.rect(), look.surround);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!block.isNull()) painter.drawImage(QPoint(0, 0), block);
  } else {
    // Everything painted once: the block copied, the rest filled.
    painter.drawImage(QPoint(0, 0), block);
    painter.fillRect(QRect(0, blockPixels, pixels.width(), pixels.height() - blockPixels),
                     look.surround);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  painter.scale(ratio, ratio);
  drawOverBlock(painter, look);
  if (!look.symbol.isEmpty() && look.symbolSize > 0) {
    const qreal size = look.symbolSize;
    const QImage symbol = symbolPicture(look.symbol, static_cast<int>(std::ceil(size * ratio)));
    const QSizeF frame = look.symbolFrame.isValid() ? look.symbolFrame : QSizeF(size, size);
    const QPointF centre(width - frame.width() / 2,
                         captionTop + std::max(frame.height(), caption.height()) -
                             frame.height() / 2);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(centre.x() - size / 2, centre.y() - size / 2, size, size), symbol);
  }
  caption.paint(&painter, QPointF(0, captionTop));
  return image;
}

namespace {

struct Waiter {
  QPointer<QObject> context;
  CardPictures::Ready ready;
};

// Runs `ready` on the application's thread, once there, if `context` still lives.
void deliver(const Waiter& waiter, const QImage& picture) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [context = waiter.context, ready = waiter.ready, picture] {
        if (context) ready(picture);
      },
      Qt::QueuedConnection);
}

qsizetype costOf(const QImage& picture) {
  return std::max<qsizetype>(1, picture.sizeInBytes() / 1024);
}

}  // namespace

struct CardPictures::State {
  QMutex mutex;
  QCache<CardLook, QImage> kept{kKeptKilobytes};
  QHash<CardLook, std::vector<Waiter>> pending;
  QThreadPool pool;
  // Set as the application goes: nothing more is drawn.
  bool closed = false;

  // On a worker: draws a pending `look`, keeps it and hands it to its waiters.
  void draw(const CardLook& look) {
    const QImage picture = drawCardOffThread(look);
    std::vector<Waiter> waiters;
    {
      QMutexLocker lock(&mutex);
      if (!picture.isNull()) kept.insert(look, new QImage(picture), costOf(picture));
      waiters = pending.take(look);
    }
    for (const Waiter& each : waiters) deliver(each, picture);
  }
};

CardPictures::CardPictures() : state_(new State) {
  // Two workers: a steady scroll brings in cards faster than one draws them, and a card that
  // comes on screen before its picture draws it in place, in the frame. The pictures still
  // start in the order the cards asked, nearest rows first.
  state_->pool.setMaxThreadCount(kWorkers);
  // Kept: the workers' text caches are their threads'.
  state_->pool.setExpiryTimeout(-1);
  state_->pool.setObjectName(QStringLiteral("card pictures"));
}

// Never destroyed: a picture being drawn holds fonts, which must not outlive the application.
CardPictures::~CardPictures() = default;

CardPictures& CardPictures::shared() {
  static CardPictures* pictures = [] {
    auto* made = new CardPictures;
    // The workers stop before the application's fonts go.
    qAddPostRoutine([] {
      State& state = *CardPictures::shared().state_;
      {
        QMutexLocker lock(&state.mutex);
        state.closed = true;
      }
      state.pool.clear();
      state.pool.waitForDone();
      QMutexLocker lock(&state.mutex);
      state.pending.clear();
    });
    return made;
  }();
  return *pictures;
}

QImage CardPictures::find(const CardLook& look) {
  QMutexLocker lock(&state_->mutex);
  const QImage* found = state_->kept.object(look);
  return found ? *found : QImage();
}

void CardPictures::keep(const CardLook& look, const QImage& picture) {
  if (picture.isNull()) return;
  QMutexLocker lock(&state_->mutex);
  state_->kept.insert(look, new QImage(picture), costOf(picture));
}

bool CardPictures::isPending(const CardLook& look) {
  QMutexLocker lock(&state_->mutex);
  return state_->pending.contains(look);
}

void CardPictures::prepare(const CardLook& look, QObject* context, Ready ready) {
  State& state = *state_;
  const Waiter waiter{context, std::move(ready)};
  {
    QMutexLocker lock(&state.mutex);
    if (const QImage* found = state.kept.object(look)) {
      const QImage picture = *found;
      lock.unlock();
      deliver(waiter, picture);
      return;
    }
    auto waiting = state.pending.find(look);
    if (waiting != state.pending.end()) {
      waiting->push_back(waiter);
      return;
    }
    state.pending.insert(look, {waiter});
  }
  state.pool.start([&state, look] { state.draw(look); });
}

void CardPictures::prepareWithPoster(const QFuture<QImage>& poster, const CardLook& look) {
  State& state = *state_;
  // A copy of the future: the caller's own continues to its watcher undisturbed.
  QFuture<QImage>(poster).then(&state.pool, [&state, look](const QFuture<QImage>& load) {
    // A load ended without a result (its cache gone) brings nothing either.
    if (load.resultCount() == 0 || load.result().isNull()) return;
    CardLook with = look;
    with.poster = load.result();
    {
      QMutexLocker lock(&state.mutex);
      if (state.closed || state.kept.contains(with) || state.pending.contains(with)) return;
      state.pending.insert(with, {});
    }
    state.draw(with);
  });
}

}  // namespace velmora
