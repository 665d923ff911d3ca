#include "app/player_video/video_item.h"

#include <QImage>
#include <QMetaObject>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <QSGTexture>
#include <QtQml>

#include <algorithm>
#include <atomic>
#include <cmath>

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
  frame_ = {};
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

QSize VideoItem::pictureSize(QSizeF shown, QSize source) {
  if (source.isEmpty() || !(shown.width() >= 0.5) || !(shown.height() >= 0.5)) return {};
  return QSize(std::min(source.width(), int(std::lround(shown.width()))),
               std::min(source.height(), int(std::lround(shown.height()))));
}

namespace {

// Edges on whole device pixels, so that a picture of the shown size is drawn 1:1.
QRectF snapped(const QRectF& rect, double ratio) {
  auto snap = [ratio](double value) { return std::round(value * ratio) / ratio; };
  const double left = snap(rect.left());
  const double top = snap(rect.top());
  return QRectF(left, top, snap(rect.right()) - left, snap(rect.bottom()) - top);
}

}  // namespace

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
    std::vector<std::uint8_t> spare = std::move(frame_.pixels);
    VideoFrameSink::Frame taken;
    if (sink_->takeIfNewer(serial_, taken, spare)) {
      frame_ = std::move(taken);
      serial_ = frame_.serial;
      pictureChanged_ = true;
    } else {
      frame_.pixels = std::move(spare);
    }
  }
  const QSize source(int(frame_.width), int(frame_.height));
  const double ratio = view->effectiveDevicePixelRatio();
  const QRectF shownRect =
      frame_.pixels.empty()
          ? QRectF()
          : snapped(letterbox(boundingRect(), QSizeF(source), sink_ ? sink_->effectiveAspect() : 0),
                    ratio);
  const QSize size = pictureSize(shownRect.size() * ratio, source);
  auto* image = static_cast<QSGImageNode*>(background->firstChild());
  if (size.isEmpty()) {
    if (image) {
      background->removeChildNode(image);
      delete image;
    }
    pictures_[0] = pictures_[1] = QImage();
    return background;
  }
  bool converted = false;
  if (pictureChanged_ || pictures_[shown_].size() != size) {
    const int next = 1 - shown_;
    // A picture a texture still shares is left to it rather than written under it.
    if (pictures_[next].size() != size || !pictures_[next].isDetached()) {
      pictures_[next] = PictureScaler::makeImage(size);
    }
    if (scaler_.scale(frame_, pictures_[next])) {
      shown_ = next;
      converted = true;
    }
    pictureChanged_ = false;
  }
  const QImage& picture = pictures_[shown_];
  if (picture.isNull()) return background;
  const bool fresh = image == nullptr;
  if (fresh) {
    image = view->createImageNode();
    image->setOwnsTexture(true);
    image->setFiltering(QSGTexture::Linear);
  }
  if (converted || fresh) {
    // Replacing the texture frees the picture the old one shared, for the next conversion.
    image->setTexture(view->createTextureFromImage(picture));
  }
  image->setRect(shownRect);
  // Attached only once it has a texture: the software renderer cannot draw an empty one.
  if (fresh) background->appendChildNode(image);
  return background;
}

void registerVideoItem() {
  qmlRegisterType<VideoItem>("Velmora.Video", 1, 0, "VideoItem");
}

}  // namespace velmora
