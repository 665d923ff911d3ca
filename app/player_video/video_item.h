#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>

#include <memory>

#include "app/player_core/video_frame_sink.h"
#include "app/player_video/picture_scaler.h"

namespace velmora {

class PlaybackController;

// Draws the pictures of one engine session: letterboxed inside the item on black, by the
// picture's aspect or the one the user chose (the engine's memory output ignores the aspect
// setting). Overlays declared after it draw above the video, and it renders offscreen too.
class VideoItem : public QQuickItem {
  Q_OBJECT
  Q_PROPERTY(QObject* controller READ controller WRITE setController NOTIFY controllerChanged)

 public:
  explicit VideoItem(QQuickItem* parent = nullptr);
  ~VideoItem() override;

  QObject* controller() const;
  // Shows the pictures of `controller`'s session (a PlaybackController); null shows black.
  void setController(QObject* controller);
  void setSink(std::shared_ptr<VideoFrameSink> sink);

  // Where a picture of `size` with `aspect` (width over height; 0: its own) lands in `bounds`.
  static QRectF letterbox(const QRectF& bounds, QSizeF size, double aspect);
  // The size a picture of `source` pixels is converted to when it shows over `shown` device
  // pixels: the shown size, but never more than the source has in either direction (the
  // texture stretches what the source lacks); empty when nothing shows.
  static QSize pictureSize(QSizeF shown, QSize source);

 Q_SIGNALS:
  void controllerChanged();

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

 private:
  struct Notifier;

  QPointer<QObject> controller_;
  std::shared_ptr<VideoFrameSink> sink_;
  std::shared_ptr<Notifier> notifier_;
  // The newest picture as the engine made it: kept so that a new size converts it again
  // even while paused; its pixels go back to the sink as the engine's next decode buffer.
  VideoFrameSink::Frame frame_;
  PictureScaler scaler_;
  // Two converted pictures taking turns: the texture shown uses one, the other, which nothing
  // uses any more, takes the next conversion without a new allocation.
  QImage pictures_[2];
  int shown_ = 0;  // the index of the picture the texture shows
  std::uint64_t serial_ = 0;
  bool pictureChanged_ = false;  // frame_ is newer than the pictures
};

// Registers VideoItem for QML as "Velmora.Video" 1.0 (type "VideoItem").
void registerVideoItem();

}  // namespace velmora
