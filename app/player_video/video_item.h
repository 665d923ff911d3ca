#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>

#include <memory>

#include "app/player_core/video_frame_sink.h"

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

 Q_SIGNALS:
  void controllerChanged();

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

 private:
  struct Notifier;

  QPointer<QObject> controller_;
  std::shared_ptr<VideoFrameSink> sink_;
  std::shared_ptr<Notifier> notifier_;
  // Two pictures taking turns, each drawn over pixels taken from the sink without a copy: the
  // texture shown uses one; the other, which nothing uses any more, goes back to the sink as
  // the buffer the picture after next is decoded into.
  QImage pictures_[2];
  std::vector<std::uint8_t> buffers_[2];  // the pixels each picture is drawn over
  int shown_ = 0;                         // the index of the picture the texture shows
  std::uint64_t serial_ = 0;
  bool pictureChanged_ = false;
};

// Registers VideoItem for QML as "Velmora.Video" 1.0 (type "VideoItem").
void registerVideoItem();

}  // namespace velmora
