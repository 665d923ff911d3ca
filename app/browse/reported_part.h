#pragma once

#include <QRectF>
#include <QString>
#include <QVariantMap>

namespace velmora {

// One part of a drawn item as its reportedParts() tells it to the geometry report: what the
// window-system tests find a drawn card's title, options button or placeholder by.
inline QVariantMap reportedPart(const QString& name, const QRectF& area, bool visible) {
  return {{QStringLiteral("name"), name},          {QStringLiteral("x"), area.x()},
          {QStringLiteral("y"), area.y()},         {QStringLiteral("width"), area.width()},
          {QStringLiteral("height"), area.height()}, {QStringLiteral("visible"), visible}};
}

}  // namespace velmora
