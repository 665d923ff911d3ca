#include "app/player_video/video_item.h"

#include <QImage>
#include <QMetaObject>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <QSGTexture>
#include <QtQml>

#include <atomic>

#include "app/player_core/playback_controller.h"

namespace velmora {

// Carries "a picture arrived" from the engine's threads to the item's thread: the engine holds
// it through the sink's callback, so it outlives the item safely; one update is queued at a
// time however fast pictures come.
struct VideoItem::Notifier {
  QPointer<VideoItem> item;
  std::atomic<bool> queued{false};

  static void notify(const std::shared_ptr<Notifier>& self) {
    if (self->queued.exchange(true)) return;
    QObject* context = QCoreApplication::instance();
    if (!context) return;
    QMetaObject::invokeMethod(
        context,
        [self] {
          self->queued = false;
          if (self->item) self->item->update();
        },
        Qt::QueuedConnection);
  }
};

VideoItem::VideoItem(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents, true);
}

VideoItem::~VideoItem() {
  setSink(nullptr);
}

QObject* VideoItem::controller() const {
  return controller_;
}

void VideoItem::setController(QObject* controller) {
  if (controller_ == controller) return;
  controller_ = controller;
  auto* playback = qobject_cast<PlaybackController*>(controller);
  setSink(playback ? playback->videoSink() : nullptr);
  Q_EMIT controllerChanged();
}

void VideoItem::setSink(std::shared_ptr<VideoFrameSink> sink) {
  if (sink_) sink_->setOnFrame({});
  if (notifier_) notifier_->item = nullptr;
  sink_ = std::move(sink);
  notifier_.reset();
  pictures_[0] = QImage();
  pictures_[1] = QImage();
  serial_ = 0;
  pictureChanged_ = true;
  if (sink_) {
    notifier_ = std::make_shared<Notifier>();
    notifier_->item = this;
    sink_->setOnFrame([notifier = notifier_] { Notifier::notify(notifier); });
  }
  update();
}

QRectF VideoItem::letterbox(const QRectF& bounds, QSizeF size, double aspect) {
  if (size.isEmpty() || bounds.isEmpty()) return {};
  const double ratio = aspect > 0 ? aspect : size.width() / size.height();
  double width = bounds.width();
  double height = width / ratio;
  if (height > bounds.height()) {
    height = bounds.height();
    width = height * ratio;
  }
  return QRectF(bounds.x() + (bounds.width() - width) / 2,
                bounds.y() + (bounds.height() - height) / 2, width, height);
}

QSGNode* VideoItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  QQuickWindow* view = window();
  if (!view) return old;
  // Root: the black background; its one child (when there is a picture) the image.
  auto* background = static_cast<QSGRectangleNode*>(old);
  if (!background) {
    background = view->createRectangleNode();
    background->setColor(Qt::black);
  }
  background->setRect(boundingRect());

  if (sink_) {
    const int next = 1 - shown_;
    VideoFrameSink::Frame frame;
    if (sink_->takeIfNewer(serial_, frame, buffers_[next])) {
      serial_ = frame.serial;
      pictureChanged_ = true;
      if (frame.pixels.empty() || frame.width == 0 || frame.height == 0) {
        pictures_[0] = pictures_[1] = QImage();
        buffers_[0].clear();
        buffers_[1].clear();
      } else {
        buffers_[next] = std::move(frame.pixels);
        pictures_[next] = QImage(buffers_[next].data(), int(frame.width), int(frame.height),
                                 qsizetype(frame.pitch), QImage::Format_RGB32);
        shown_ = next;
      }
    }
  }
  const QImage& picture = pictures_[shown_];
  auto* image = static_cast<QSGImageNode*>(background->firstChild());
  if (picture.isNull()) {
    if (image) {
      background->removeChildNode(image);
      delete image;
    }
    pictureChanged_ = false;
    return background;
  }
  const bool fresh = image == nullptr;
  if (fresh) {
    image = view->createImageNode();
    image->setOwnsTexture(true);
    image->setFiltering(QSGTexture::Linear);
  }
  if (pictureChanged_ || fresh) {
    // Replacing the texture frees the picture the old one shared, for the next picture.
    image->setTexture(view->createTextureFromImage(picture));
    pictureChanged_ = false;
  }
  image->setRect(
      letterbox(boundingRect(), QSizeF(picture.size()), sink_ ? sink_->effectiveAspect() : 0));
  // Attached only once it has a texture: the software renderer cannot draw an empty one.
  if (fresh) background->appendChildNode(image);
  return background;
}

void registerVideoItem() {
  qmlRegisterType<VideoItem>("Velmora.Video", 1, 0, "VideoItem");
}

}  // namespace velmora
