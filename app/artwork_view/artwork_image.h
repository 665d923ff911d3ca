#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#include "app/artwork_view/artwork_request.h"
#include "app/artwork_view/prepared_picture.h"
#include "core/artwork/artwork_variant.h"

namespace velmora {

// The picture layer of the artwork view: the thumbnail of `url` at `variant` from the shared
// artwork cache, drawn to fill the item (cropped at the centre) or fitted inside it. A memory
// hit shows on the first frame; anything else loads in the background and shows when it
// arrives. A picture only ever shows for the key it was loaded for, so an item handed another
// address never shows the previous one.
class ArtworkImage : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
  // The size class: 192 (logo), 512 (poster) or 1400 (feature); another number counts as 512.
  Q_PROPERTY(int variant READ variant WRITE setVariant NOTIFY variantChanged)
  Q_PROPERTY(bool fit READ fit WRITE setFit NOTIFY fitChanged)
  Q_PROPERTY(bool hasImage READ hasImage NOTIFY hasImageChanged)
  // Whether the picture shown hides all of the frame (an opaque picture filling it): what
  // lies under it need not be drawn.
  Q_PROPERTY(bool coversFrame READ coversFrame NOTIFY coversFrameChanged)
  // Rounds the picture's corners where it is drawn, painting them in `surround` (the colour
  // around the view): one opaque picture draws far faster than a picture under a mask.
  Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
  Q_PROPERTY(QColor surround READ surround WRITE setSurround NOTIFY surroundChanged)

 public:
  explicit ArtworkImage(QQuickItem* parent = nullptr);
  ~ArtworkImage() override;

  QString url() const { return url_; }
  void setUrl(const QString& url);
  int variant() const { return rawValue(variant_); }
  void setVariant(int value);
  bool fit() const { return fit_; }
  void setFit(bool fit);
  bool hasImage() const { return !shown_.isNull(); }
  bool coversFrame() const { return hasImage() && !fit_ && !shown_.hasAlphaChannel(); }
  qreal cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(qreal radius);
  QColor surround() const { return surround_; }
  void setSurround(const QColor& colour);

  // Where the picture goes inside `bounds` and which part of it shows: the whole picture
  // centred inside when fitting, the centre of the picture over all of `bounds` when filling.
  struct Placement {
    QRectF target;
    QRectF source;
  };
  static Placement place(QSizeF picture, QRectF bounds, bool fit);

 Q_SIGNALS:
  void urlChanged();
  void variantChanged();
  void fitChanged();
  void hasImageChanged();
  void coversFrameChanged();
  void cornerRadiusChanged();
  void surroundChanged();

 protected:
  void componentComplete() override;
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

 private:
  void refresh();
  void show(const QImage& image);

  QString url_;
  ArtworkVariant variant_ = ArtworkVariant::poster;
  bool fit_ = false;
  qreal cornerRadius_ = 0;
  QColor surround_ = Qt::transparent;
  ArtworkRequest request_;
  QImage shown_;
  bool textureStale_ = false;
  // How the texture shown was prepared from the picture (none: the picture itself).
  std::optional<PictureRecipe> recipe_;
};

}  // namespace velmora
