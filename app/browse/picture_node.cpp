#include "app/browse/picture_node.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRendererInterface>

namespace velmora {

QSGImageNode* showPicture(QQuickWindow& window, QSGImageNode* node, const QImage& image,
                          qreal ratio) {
  if (!node) {
    node = window.createImageNode();
    node->setOwnsTexture(true);
    // Drawn at its own pixel size: nothing to filter. The software scene graph then copies
    // it as it is.
    const bool software =
        window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    node->setFiltering(software ? QSGTexture::Nearest : QSGTexture::Linear);
  }
  node->setTexture(window.createTextureFromImage(image));
  node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(image.size())));
  node->setRect(QRectF(0, 0, image.width() / ratio, image.height() / ratio));
  return node;
}

}  // namespace velmora
