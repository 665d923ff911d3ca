#include "app/browse/poster_row.h"

#include <QCoreApplication>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "app/browse/browse_format.h"
#include "app/browse/picture_node.h"
#include "app/browse/reported_part.h"
#include "app/components/assign_changed.h"
#include "app/components/resources.h"

namespace velmora {
namespace {

// The poster card's measures (PosterCard.qml); a test holds the pictures equal.
constexpr qreal kCornerRadius = 8;
constexpr qreal kCaptionGap = 9;
// The caption leaves the options button's width free at its right.
constexpr qreal kCaptionInset = 23;
constexpr qreal kSymbolSize = 13;
// The options button, at the card's bottom right.
constexpr QSizeF kSymbolFrame(22, 25);

std::atomic<long> inPlace{0};
std::atomic<long> inPlaceCard{0};

const QUrl& placeholderSymbol() {
  static const QUrl url = Resources().icon(QStringLiteral("film"), QStringLiteral("secondary"));
  return url;
}
const QUrl& badgeSymbol() {
  static const QUrl url = Resources().icon(QStringLiteral("heart.fill"), QStringLiteral("text"));
  return url;
}

// A card's picture kept by any card grid's cards, else drawn here and kept.
QImage keptOrDrawn(const CardLook& look, std::atomic<long>* drawn = nullptr) {
  QImage picture = CardPictures::shared().find(look);
  if (!picture.isNull()) return picture;
  picture = drawCardOffThread(look);
  CardPictures::shared().keep(look, picture);
  if (drawn != nullptr) ++*drawn;
  return picture;
}

int roleNumber(const QHash<int, QByteArray>& names, const char* name) {
  return names.key(QByteArray(name), -1);
}

// The rows' workers: two, as a row costs about a card's drawing per column.
QThreadPool& rowWorkers() {
  static QThreadPool* pool = [] {
    auto* made = new QThreadPool;
    made->setMaxThreadCount(2);
    // Kept: the workers' text caches are their threads'.
    made->setExpiryTimeout(-1);
    made->setObjectName(QStringLiteral("row pictures"));
    // The workers stop before the application's fonts go.
    qAddPostRoutine([] {
      rowWorkers().clear();
      rowWorkers().waitForDone();
    });
    return made;
  }();
  return *pool;
}

}  // namespace

struct PosterRow::Card {
  bool there = false;
  QString kind;
  QString title;
  QString artworkURL;
  QString detail;
  ArtworkRequest request;
  bool favorite = false;
  QImage poster;
  bool live() const { return kind == QStringLiteral("live"); }
};

QImage drawRow(const PosterRow::Look& look) { return drawRow(look, drawCardOffThread); }

QImage drawRow(const PosterRow::Look& look,
               const std::function<QImage(const CardLook&)>& cardPicture) {
  std::vector<QImage> pictures;
  pictures.reserve(look.cards.size());
  int height = 0;
  for (const std::optional<CardLook>& card : look.cards) {
    pictures.push_back(card ? cardPicture(*card) : QImage());
    height = std::max(height, pictures.back().height());
  }
  if (pictures.empty() || height == 0) return {};
  // At the whole pixel the grid would place a card's own item at.
  const auto place = [&look](std::size_t column) {
    return static_cast<int>(std::round(static_cast<qreal>(column) * look.cellWidth * look.ratio));
  };
  // Wide enough for the last card's whole picture, which may start a pixel to the right.
  const qreal cardWidth = look.cards.front() ? look.cards.front()->block.width() : 0;
  const int width = place(look.cards.size() - 1) + static_cast<int>(std::ceil(cardWidth * look.ratio));
  QImage row(width, height, look.surround.alpha() == 255 ? QImage::Format_RGB32
                                                          : QImage::Format_ARGB32_Premultiplied);
  row.fill(look.surround);
  QPainter painter(&row);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  for (std::size_t column = 0; column < pictures.size(); ++column) {
    if (!pictures[column].isNull()) painter.drawImage(QPoint(place(column), 0), pictures[column]);
  }
  return row;
}

PosterRow::PosterRow(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents, true);
  style_.titleFont.setPixelSize(14);
  style_.titleFont.setWeight(QFont::DemiBold);
  style_.detailFont.setPixelSize(11);
  style_.titleLines = 2;
  style_.spacing = 3;
}

PosterRow::~PosterRow() = default;

long PosterRow::inPlaceDraws() { return inPlace.load(); }
long PosterRow::inPlaceCards() { return inPlaceCard.load(); }

void PosterRow::setModel(QAbstractItemModel* value) {
  if (model_ == value) return;
  disconnect(dataConnection_);
  disconnect(resetConnection_);
  model_ = value;
  roles_ = Roles{};
  if (model_ != nullptr) {
    const QHash<int, QByteArray> names = model_->roleNames();
    roles_ = Roles{roleNumber(names, "kind"), roleNumber(names, "title"),
                   roleNumber(names, "artworkURL"), roleNumber(names, "metadataLine"),
                   roleNumber(names, "favorite")};
    dataConnection_ = connect(model_, &QAbstractItemModel::dataChanged, this,
                              [this](const QModelIndex& top, const QModelIndex& bottom) {
                                const int first = index_ * columns();
                                if (bottom.row() >= first && top.row() < first + columns()) readRow();
                              });
    resetConnection_ = connect(model_, &QAbstractItemModel::modelReset, this, &PosterRow::readRow);
  }
  Q_EMIT modelChanged();
  readRow();
}

void PosterRow::setIndex(int value) {
  if (!assignChanged(index_, value)) return;
  Q_EMIT indexChanged();
  readRow();
}

void PosterRow::setColumns(int value) {
  value = std::max(0, value);
  if (value == columns()) return;
  cards_.resize(static_cast<std::size_t>(value));
  for (auto& card : cards_) {
    if (!card) card = std::make_unique<Card>();
  }
  Q_EMIT geometryOfCellsChanged();
  readRow();
}

void PosterRow::setCardWidth(qreal value) {
  if (!assignChanged(cardWidth_, value)) return;
  Q_EMIT geometryOfCellsChanged();
  pictureStale();
}

void PosterRow::setCellWidth(qreal value) {
  if (!assignChanged(cellWidth_, value)) return;
  Q_EMIT geometryOfCellsChanged();
  pictureStale();
}

void PosterRow::setSurround(const QColor& value) {
  if (assignChanged(surround_, value)) pictureStale();
}
void PosterRow::setPlaceholderColor(const QColor& value) {
  if (assignChanged(placeholderColor_, value)) pictureStale();
}
void PosterRow::setTitleColor(const QColor& value) {
  if (assignChanged(style_.titleColor, value)) pictureStale();
}
void PosterRow::setDetailColor(const QColor& value) {
  if (assignChanged(style_.detailColor, value)) pictureStale();
}
void PosterRow::setSymbol(const QUrl& value) {
  if (assignChanged(symbol_, value)) pictureStale();
}

void PosterRow::readRow() {
  reading_ = true;
  for (int column = 0; column < columns(); ++column) readCard(column);
  reading_ = false;
  pictureStale();
}

void PosterRow::readCard(int column) {
  Card& card = *cards_[static_cast<std::size_t>(column)];
  const int row = index_ * columns() + column;
  card.there = model_ != nullptr && index_ >= 0 && row < model_->rowCount();
  const QModelIndex at = card.there ? model_->index(row, 0) : QModelIndex();
  const auto text = [&at](int role) { return role < 0 ? QString() : at.data(role).toString(); };
  card.kind = text(roles_.kind);
  card.title = text(roles_.title);
  card.artworkURL = text(roles_.artworkURL);
  card.detail = text(roles_.metadataLine);
  card.favorite = roles_.favorite >= 0 && at.data(roles_.favorite).toBool();
  if (!isComponentComplete()) return;
  // A channel's logo is drawn over its block by another item.
  const QString url = card.live() ? QString() : card.artworkURL;
  Card* const shown = &card;
  card.request.follow(url, ArtworkVariant::poster, this, [this, shown](const QImage& poster) {
    if (poster.isNull() && shown->poster.isNull()) return;
    shown->poster = poster;
    pictureStale();
  });
}

void PosterRow::componentComplete() {
  QQuickItem::componentComplete();
  readRow();
}

void PosterRow::pictureStale() {
  stale_ = true;
  if (!isComponentComplete() || reading_) return;
  update();
  askAhead();
}

// Asked as the row is bound, before its first frame: a grid binds its pooled rows before it
// shows them again, so visible or not, the row is about to be seen.
void PosterRow::askAhead() {
  const QQuickWindow* shown = window();
  if (shown == nullptr || columns() == 0 || cardWidth_ <= 0) return;
  ask(look(shown->effectiveDevicePixelRatio()));
}

PosterRow::Look PosterRow::look(qreal ratio) const {
  static const BrowseFormat format;
  Look row;
  row.cellWidth = cellWidth_;
  row.ratio = ratio;
  row.surround = surround_;
  row.cards.reserve(cards_.size());
  for (const auto& card : cards_) {
    if (!card->there) {
      row.cards.emplace_back();
      continue;
    }
    CardLook look;
    look.block = QSizeF(cardWidth_, std::round(cardWidth_ / format.artworkAspect(card->kind)));
    look.ratio = ratio;
    look.showsArtwork = !card->live();
    look.poster = card->poster;
    look.artworkKey = card->request.key();
    look.cornerRadius = kCornerRadius;
    look.surround = surround_;
    look.placeholderColor = placeholderColor_;
    look.captionGap = kCaptionGap;
    look.title = card->title;
    look.detail = card->detail;
    look.style = style_;
    look.lineWidth = std::min(cardWidth_ - kCaptionInset, cardWidth_);
    look.symbol = symbol_;
    look.symbolSize = kSymbolSize;
    look.symbolFrame = kSymbolFrame;
    look.placeholderSymbol = placeholderSymbol();
    if (card->favorite) look.badgeSymbol = badgeSymbol();
    row.cards.push_back(std::move(look));
  }
  return row;
}

bool PosterRow::showsOnScreen(qreal tall) const {
  const QQuickWindow* shown = window();
  if (shown == nullptr || !isVisible()) return false;
  QRectF area = mapRectToScene(QRectF(0, 0, width(), std::max(height(), tall)));
  area &= QRectF(0, 0, shown->width(), shown->height());
  for (const QQuickItem* up = parentItem(); up != nullptr && !area.isEmpty();
       up = up->parentItem()) {
    if (up->clip()) area &= up->mapRectToScene(up->clipRect());
  }
  return !area.isEmpty();
}

void PosterRow::ask(const Look& wanted) {
  if ((asked_ && asked_->look == wanted) || readyLook_ == wanted) return;
  dropAsked();
  asked_ = Asked{wanted, std::make_shared<std::atomic_bool>(false)};
  QPointer<PosterRow> self(this);
  rowWorkers().start([self, wanted, dropped = asked_->dropped] {
    // Each card kept as it is drawn: a row that comes on screen before the rest are takes them.
    bool gaveUp = false;
    QImage picture = drawRow(wanted, [&dropped, &gaveUp](const CardLook& card) {
      gaveUp = gaveUp || dropped->load();
      return gaveUp ? QImage() : keptOrDrawn(card);
    });
    if (gaveUp) return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, wanted, dropped, picture = std::move(picture)] {
          if (!self || dropped->load()) return;
          self->asked_.reset();
          self->readyLook_ = wanted;
          self->readyPicture_ = picture;
          self->update();
        },
        Qt::QueuedConnection);
  });
}

// The row no longer wants the picture asked for: a worker that has not drawn it yet leaves
// the rest of it.
void PosterRow::dropAsked() {
  if (asked_) asked_->dropped->store(true);
  asked_.reset();
}

namespace {
qreal heightOf(const CardLook& card) {
  CardCaption caption;
  caption.layOut(card.title, card.detail, card.style, card.lineWidth);
  return card.block.height() + card.captionGap +
         std::max(card.symbolFrame.height(), caption.height());
}
}  // namespace

qreal PosterRow::cardHeight(int column) const {
  if (column < 0 || column >= columns() || !cards_[column]->there) return 0;
  const Look row = look(1);
  return heightOf(*row.cards[column]);
}

QVariantList PosterRow::reportedParts() const {
  QVariantList parts;
  const auto part = [&parts, this](const QString& name, const QRectF& area) {
    parts.push_back(reportedPart(name, area, isVisible()));
  };
  const qreal ratio = window() != nullptr ? window()->effectiveDevicePixelRatio() : 1;
  const Look row = look(1);
  for (std::size_t column = 0; column < row.cards.size(); ++column) {
    if (!row.cards[column]) continue;
    const CardLook& card = *row.cards[column];
    // At the whole pixel the row's picture places the card at, as tall as it is drawn; its
    // options button at its caption's bottom right, where the symbol is drawn.
    const QRectF whole(std::round(static_cast<qreal>(column) * cellWidth_ * ratio) / ratio, 0,
                       card.block.width(), heightOf(card));
    part(card.title, whole);
    part(card.title + QStringLiteral(" seçenekleri"),
         QRectF(whole.right() - kSymbolFrame.width(), whole.bottom() - kSymbolFrame.height(),
                kSymbolFrame.width(), kSymbolFrame.height()));
    for (const auto& [name, area] : {std::pair(QStringLiteral("artworkPlaceholder"),
                                               placeholderSymbolArea(card)),
                                     std::pair(QStringLiteral("favoriteBadge"), badgeArea(card))}) {
      if (!area.isEmpty()) part(name, area.translated(whole.topLeft()));
    }
  }
  return parts;
}

QSGNode* PosterRow::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  auto* node = static_cast<QSGImageNode*>(old);
  if (!window() || width() <= 0 || columns() == 0) {
    delete node;
    return nullptr;
  }
  const qreal ratio = window()->effectiveDevicePixelRatio();
  if (!node) stale_ = true;
  if (!stale_ && ratio == ratio_) {
    readyLook_.reset();
    readyPicture_ = QImage();
    return node;
  }
  const Look wanted = look(ratio);
  QImage image = readyLook_ == wanted ? readyPicture_ : QImage();
  readyLook_.reset();
  readyPicture_ = QImage();
  if (image.isNull()) {
    // The row's height, or its tallest card's picture should the row be shorter.
    qreal tall = 0;
    for (const std::optional<CardLook>& card : wanted.cards) {
      if (card) tall = std::max(tall, card->block.height() + kCaptionGap + CardCaption::tallest(style_));
    }
    if (!showsOnScreen(tall)) {
      // Unseen: it shows what it showed until the worker's picture is ready, and is looked
      // at again next frame, as it may come on screen before that.
      ask(wanted);
      update();
      return node;
    }
    // Late: the worker leaves this row, and the cards it drew already are taken as they are.
    dropAsked();
    image = drawRow(wanted, [](const CardLook& card) { return keptOrDrawn(card, &inPlaceCard); });
    ++inPlace;
  }
  if (image.isNull()) {
    delete node;
    return nullptr;
  }
  node = showPicture(*window(), node, image, ratio);
  stale_ = false;
  ratio_ = ratio;
  return node;
}

}  // namespace velmora
