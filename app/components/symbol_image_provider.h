#pragma once

#include <QQuickImageProvider>

class QQmlEngine;

namespace velmora {

// The build's icons for Image items, from the process's decoded icons: "image://symbol/NAME/TONE"
// shows the icon Resources.icon(NAME, TONE) names. A smaller requested size scales the picture
// down as the image reader scales a file for an Image's sourceSize; it is never scaled up past
// the build's size (a display's pixel ratio asks for more than the file gives).
class SymbolImageProvider : public QQuickImageProvider {
 public:
  SymbolImageProvider();

  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

  // The URL host the provider answers to.
  static QString name();
  // Adds the provider to `engine` unless it has one by that name.
  static void installInto(QQmlEngine& engine);
};

}  // namespace velmora
