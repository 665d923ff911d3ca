#pragma once

#include <QImage>
#include <QtGlobal>

class QQuickWindow;
class QSGImageNode;

namespace velmora {

// `node` (made when null) showing `image`, a picture drawn at the window's pixel ratio
// `ratio`, at its own pixel size. Render thread, inside an item's updatePaintNode.
QSGImageNode* showPicture(QQuickWindow& window, QSGImageNode* node, const QImage& image,
                          qreal ratio);

}  // namespace velmora
