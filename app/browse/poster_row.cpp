#include "app/browse/poster_row.h"

#include <QCoreApplication>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "app/browse/browse_format.h"
#include "app/components/assign_changed.h"

namespace velmora {
namespace {

// The poster card's measures (PosterCard.qml), as a PosterCell has them.
constexpr qreal kCornerRadius = 8;
constexpr qreal kCaptionGap = 9;
constexpr qreal kCaptionInset = 23;
constexpr qreal kSymbolSize = 13;
constexpr QSizeF kSymbolFrame(22, 25);

std::atomic<long> inPlace{0};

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
  QImage poster;
  bool live() const { return kind == QStringLiteral("live"); }
};

QImage drawRow(const PosterRow::Look& look) {
  std::vector<QImage> pictures;
  pictures.reserve(look.cards.size());
  int height = 0;
  for (const std::optional<CardLook>& card : look.cards) {
    pictures.push_back(card ? drawCardOffThread(*card) : QImage());
    height = std::max(height, pictures.back().height());
  }
  if (pictures.empty() || height == 0) return {};
  const qreal cardWidth = look.cards.front() ? look.cards.front()->block.width() : 0;
  const int width = static_cast<int>(std::ceil(
      ((static_cast<qreal>(look.cards.size()) - 1) * look.cellWidth + cardWidth) * look.ratio));
  QImage row(width, height, look.surround.alpha() == 255 ? QImage::Format_RGB32
                                                          : QImage::Format_ARGB32_Premultiplied);
  row.fill(look.surround);
  QPainter painter(&row);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  for (std::size_t column = 0; column < pictures.size(); ++column) {
    if (pictures[column].isNull()) continue;
    // At the whole pixel the grid would place a card's own item at.
    const int x = static_cast<int>(std::round(static_cast<qreal>(column) * look.cellWidth * look.ratio));
    painter.drawImage(QPoint(x, 0), pictures[column]);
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

// STAND-IN (s48grid, until s48row's version is merged; take theirs).
QVariantList PosterRow::reportedParts() const {
  static const BrowseFormat format;
  const auto part = [](const QString& name, const QRectF& rect) {
    return QVariantMap{{"name", name}, {"x", rect.x()}, {"y", rect.y()},
                       {"width", rect.width()}, {"height", rect.height()}};
  };
  QVariantList parts;
  for (int column = 0; column < columns(); ++column) {
    const Card& card = *cards_[static_cast<std::size_t>(column)];
    if (!card.there) continue;
    const QRectF frame(std::round(column * cellWidth_), 0, cardWidth_, height());
    parts.push_back(part(card.title, frame));
    parts.push_back(part(card.title + QStringLiteral(" seçenekleri"),
                         QRectF(frame.right() - kSymbolFrame.width(),
                                frame.bottom() - kSymbolFrame.height(), kSymbolFrame.width(),
                                kSymbolFrame.height())));
    if (!card.live() && card.poster.isNull()) {
      const qreal block = std::round(cardWidth_ / format.artworkAspect(card.kind));
      parts.push_back(part(QStringLiteral("artworkPlaceholder"),
                           QRectF(frame.center().x() - 15, block / 2 - 15, 30, 30)));
    }
  }
  return parts;
}

void PosterRow::setModel(QAbstractItemModel* value) {
  if (model_ == value) return;
  disconnect(dataConnection_);
  disconnect(resetConnection_);
  model_ = value;
  roles_ = Roles{};
  if (model_ != nullptr) {
    const QHash<int, QByteArray> names = model_->roleNames();
    roles_ = Roles{roleNumber(names, "kind"), roleNumber(names, "title"),
                   roleNumber(names, "artworkURL"), roleNumber(names, "metadataLine")};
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
  for (int column = 0; column < columns(); ++column) readCard(column);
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
  if (isComponentComplete()) update();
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
  if (asked_ == wanted) return;
  asked_ = wanted;
  QPointer<PosterRow> self(this);
  rowWorkers().start([self, wanted] {
    QImage picture = drawRow(wanted);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, wanted, picture = std::move(picture)] {
          if (!self) return;
          if (self->asked_ == wanted) self->asked_.reset();
          self->readyLook_ = wanted;
          self->readyPicture_ = picture;
          self->update();
        },
        Qt::QueuedConnection);
  });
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
    image = drawRow(wanted);
    ++inPlace;
  }
  if (image.isNull()) {
    delete node;
    return nullptr;
  }
  if (!node) {
    node = window()->createImageNode();
    node->setOwnsTexture(true);
    // Drawn at its own pixel size: the software scene graph copies it as it is.
    const bool software =
        window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    node->setFiltering(software ? QSGTexture::Nearest : QSGTexture::Linear);
  }
  node->setTexture(window()->createTextureFromImage(image));
  node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(image.size())));
  node->setRect(QRectF(0, 0, image.width() / ratio, image.height() / ratio));
  stale_ = false;
  ratio_ = ratio;
  return node;
}

}  // namespace velmora
