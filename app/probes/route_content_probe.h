#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QQuickWindow;

namespace velmora {

// The start-up measurement of a filled screen: prints "filled-frame-ms=N rss-kb=N" at the
// end of the first frame that began with the current route's content ready, then closes the
// window.
//
// Ready is the route page's to say: the page named "routeView_<route>" may carry a Boolean
// `contentReady`; a page without one counts as ready once the store is signed in, no
// catalogue is loading any more and its route items are filled.
class RouteContentProbe : public QObject {
  Q_OBJECT

 public:
  RouteContentProbe(QQuickWindow* window, QObject* store, const QElapsedTimer& sinceStart,
                    QObject* parent = nullptr);

  // Whether the current route's content is ready (see above).
  static bool contentReady(const QQuickWindow& window, const QObject& store);

 private:
  // Whether the content became ready now (the probe waits for a frame from then on).
  bool arm();
  void check();
  void onFrameBegins();
  void onFrame();

  QPointer<QQuickWindow> window_;
  QPointer<QObject> store_;
  QElapsedTimer sinceStart_;
  QTimer poll_;
  bool armed_ = false;
};

}  // namespace velmora
