/*
 * Draws one model row as a single image node. A new model, index or changed data goes through
 * readRow(), which copies the roles and follows the artwork; this, a new poster, and changes of
 * colour, symbol or size mark the picture stale. updatePaintNode() then needs an image for the
 * current CardLook: the one delivered by prepare(), one kept in the shared CardPictures, or one
 * drawn on the spot when the cell is on screen.
 */
#include "app/browse/poster_cell.h"

#include <QQuickWindow>
#include <QSGImageNode>

#include <algorithm>
#include <cmath>

#include "app/browse/browse_format.h"
#include "app/browse/picture_node.h"
#include "app/components/assign_changed.h"

namespace velmora {
namespace {

// The poster card's measures (PosterCard.qml); a test holds the two pictures equal.
constexpr qreal kCornerRadius = 8;
constexpr qreal kCaptionGap = 9;
// The caption leaves the options button's width free at its right.
constexpr qreal kCaptionInset = 23;
constexpr qreal kSymbolSize = 13;
constexpr QSizeF kSymbolFrame(22, 25);

// Looks the hash up by value; -1 stands for a role the model lacks, and readRow() reads such a
// role as empty or false.
int roleNumber(const QHash<int, QByteArray>& names, const char* name) {
  return names.key(QByteArray(name), -1);
}

}  // namespace

PosterCell::PosterCell(QQuickItem* parent) : QQuickItem(parent) {
  // Without this flag the scene graph does not call updatePaintNode().
  setFlag(ItemHasContents, true);
  style_.titleFont.setPixelSize(14);
  style_.titleFont.setWeight(QFont::DemiBold);
  style_.detailFont.setPixelSize(11);
  style_.titleLines = 2;
  style_.spacing = 3;
}

PosterCell::~PosterCell() = default;

void PosterCell::setModel(QAbstractItemModel* value) {
  if (model_ == value) return;
  disconnect(dataConnection_);
  disconnect(resetConnection_);
  model_ = value;
  // Back to -1 throughout, so that role numbers of the old model are not used on the new one or on
  // none.
  roles_ = Roles{};
  if (model_ != nullptr) {
    const QHash<int, QByteArray> names = model_->roleNames();
    roles_ = Roles{roleNumber(names, "kind"),         roleNumber(names, "title"),
                   roleNumber(names, "artworkURL"),   roleNumber(names, "metadataLine"),
                   roleNumber(names, "favorite"),     roleNumber(names, "soundKey")};
    // Rereads only when the changed range covers this row: a change of rows 3 to 7 concerns index
    // 5 but not index 8.
    dataConnection_ = connect(model_, &QAbstractItemModel::dataChanged, this,
                              [this](const QModelIndex& top, const QModelIndex& bottom) {
                                if (index_ >= top.row() && index_ <= bottom.row()) readRow();
                              });
    resetConnection_ = connect(model_, &QAbstractItemModel::modelReset, this, &PosterCell::readRow);
  }
  Q_EMIT modelChanged();
  readRow();
}

void PosterCell::setIndex(int value) {
  if (!assignChanged(index_, value)) return;
  Q_EMIT indexChanged();
  readRow();
}

void PosterCell::setSurround(const QColor& value) {
  if (assignChanged(surround_, value)) pictureStale();
}
void PosterCell::setPlaceholderColor(const QColor& value) {
  if (assignChanged(placeholderColor_, value)) pictureStale();
}
void PosterCell::setTitleColor(const QColor& value) {
  if (assignChanged(style_.titleColor, value)) pictureStale();
}
void PosterCell::setDetailColor(const QColor& value) {
  if (assignChanged(style_.detailColor, value)) pictureStale();
}
void PosterCell::setSymbol(const QUrl& value) {
  if (assignChanged(symbol_, value)) pictureStale();
}

void PosterCell::readRow() {
  // No model or a negative index gives an invalid row, whose data is empty, so the former row's
  // texts are cleared.
  const QModelIndex row =
      model_ != nullptr && index_ >= 0 ? model_->index(index_, 0) : QModelIndex();
  const auto text = [&row](int role) { return role < 0 ? QString() : row.data(role).toString(); };
  kind_ = text(roles_.kind);
  title_ = text(roles_.title);
  artworkURL_ = text(roles_.artworkURL);
  detail_ = text(roles_.metadataLine);
  favorite_ = roles_.favorite >= 0 && row.data(roles_.favorite).toBool();
  soundKey_ = text(roles_.soundKey);
  Q_EMIT rowRead();
  pictureStale();
  // While QML is still setting properties no artwork is requested; componentComplete() reads the
  // row again and gets past this point.
  if (!isComponentComplete()) return;
  // A channel's logo is drawn over its block by another item.
  const QString url = live() ? QString() : artworkURL_;
  request_.follow(url, ArtworkVariant::poster, this, [this](const QImage& poster) {
    showPoster(poster);
  });
}

void PosterCell::componentComplete() {
  QQuickItem::componentComplete();
  readRow();
}

void PosterCell::showPoster(const QImage& poster) {
  // No poster before and none now: the picture would be the same, so no redraw is asked for.
  if (poster.isNull() && poster_.isNull()) return;
  const bool had = hasImage();
  poster_ = poster;
  pictureStale();
  if (had != hasImage()) Q_EMIT hasImageChanged();
}

void PosterCell::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size()) pictureStale();
}

void PosterCell::pictureStale() {
  // The mark is set even before completion, when no update is scheduled; the readRow() in
  // componentComplete() schedules it.
  stale_ = true;
  if (isComponentComplete()) update();
}

// Whole units only: a width of 100 at an aspect of 0.75 gives 133.33, rounded to 133.
qreal PosterCell::blockHeight() const {
  static const BrowseFormat format;
  return std::round(width() / format.artworkAspect(kind_));
}

// Looks are compared to decide whether a picture can be reused, so anything that alters the
// drawing has to be set here, or an outdated picture would pass as current.
CardLook PosterCell::look(qreal ratio) const {
  CardLook look;
  look.block = QSizeF(width(), blockHeight());
  look.ratio = ratio;
  look.showsArtwork = !live();
  look.poster = poster_;
  look.artworkKey = request_.key();
  look.cornerRadius = kCornerRadius;
  look.surround = surround_;
  look.placeholderColor = placeholderColor_;
  look.captionGap = kCaptionGap;
  look.title = title_;
  look.detail = detail_;
  look.style = style_;
  look.lineWidth = std::min(width() - kCaptionInset, width());
  look.symbol = symbol_;
  look.symbolSize = kSymbolSize;
  look.symbolFrame = kSymbolFrame;
  return look;
}

bool PosterCell::showsOnScreen() const {
  const QQuickWindow* shown = window();
  if (shown == nullptr || !isVisible()) return false;
  // The cell's height, or the tallest picture should the cell be shorter.
  const qreal tall =
      std::max(height(), blockHeight() + kCaptionGap + CardCaption::tallest(style_));
  QRectF area = mapRectToScene(QRectF(0, 0, width(), tall));
  area &= QRectF(0, 0, shown->width(), shown->height());
  // Cuts the area by each clipping ancestor, so a cell scrolled out of its view counts as unseen
  // even where it lies inside the window. The walk ends early once nothing is left.
  for (const QQuickItem* up = parentItem(); up != nullptr && !area.isEmpty();
       up = up->parentItem()) {
    if (up->clip()) area &= up->mapRectToScene(up->clipRect());
  }
  return !area.isEmpty();
}

void PosterCell::prepare(const CardLook& wanted) {
  // An unseen cell comes back here every frame; this keeps it from asking again for a look already
  // under way.
  if (asked_ == wanted) return;
  asked_ = wanted;
  CardPictures::shared().prepare(wanted, this, [this, wanted](const QImage& picture) {
    // An answer to an earlier request leaves a newer one pending. Its picture is still stored, but
    // updatePaintNode() uses it only if its look equals the one wanted then.
    if (asked_ == wanted) asked_.reset();
    readyLook_ = wanted;
    readyPicture_ = picture;
    update();
  });
}

QSGNode* PosterCell::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  auto* node = static_cast<QSGImageNode*>(old);
  if (!window() || width() <= 0) {
    delete node;
    return nullptr;
  }
  const qreal ratio = window()->effectiveDevicePixelRatio();
  // A new node has no texture yet, so a picture is needed even if nothing changed since the last
  // one, as after the width was 0 for a while.
  if (!node) stale_ = true;
  // The ratio is compared as well, since a move to a screen with another pixel ratio does not set
  // the mark.
  if (!stale_ && ratio == ratio_) {
    readyLook_.reset();
    readyPicture_ = QImage();
    return node;
  }
  const CardLook wanted = look(ratio);
  // The delivered picture goes first, then the shared store. Whatever was delivered is let go
  // below, whether it matched or not.
  QImage image = readyLook_ == wanted ? readyPicture_ : CardPictures::shared().find(wanted);
  readyLook_.reset();
  readyPicture_ = QImage();
  if (image.isNull()) {
    if (!showsOnScreen()) {
      // Unseen: it shows what it showed until the worker's picture is ready, and is looked
      // at again next frame, as it may come on screen before that.
      prepare(wanted);
      update();
      // The mark stays set, so the next frame tries again; the node may still be null here, and
      // then nothing is drawn.
      return node;
    }
    caption_.layOut(wanted.title, wanted.detail, wanted.style, wanted.lineWidth);
    image = drawCard(wanted, caption_);
    // Kept under its look, so that a later find() for an equal look can spare the drawing.
    CardPictures::shared().keep(wanted, image);
  }
  if (image.isNull()) {
    delete node;
    return nullptr;
  }
  node = showPicture(*window(), node, image, ratio);
  // Cleared only once the node has the new picture; the ratio is noted for the comparison above.
  stale_ = false;
  ratio_ = ratio;
  return node;
}

}  // namespace velmora
