#include "app/probes/route_content_probe.h"

#include <QAbstractItemModel>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>

#include "app/probes/resident_memory.h"
#include "core/async/start_trace.h"

namespace velmora {
namespace {

// Cheap property reads only, so a short period costs nothing measurable.
constexpr int kPollMs = 5;

// The shown item of that name, through the item tree as it is drawn (loaded pages are not
// always QObject children; a hidden page may carry the same name).
QQuickItem* findItem(QQuickItem* item, const QString& name) {
  if (item->objectName() == name && item->isVisible()) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = findItem(child, name)) return found;
  }
  return nullptr;
}

QQuickItem* routePage(const QQuickWindow& window, const QString& route) {
  return findItem(window.contentItem(), QStringLiteral("routeView_") + route);
}

}  // namespace

RouteContentProbe::RouteContentProbe(QQuickWindow* window, QObject* store,
                                     const QElapsedTimer& sinceStart, QObject* parent)
    : QObject(parent), window_(window), store_(store), sinceStart_(sinceStart) {
  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, &RouteContentProbe::check);
  connect(window, &QQuickWindow::frameSwapped, this, &RouteContentProbe::onFrame);
  // A frame that begins with the content ready shows it: the poll alone would count the frame
  // after that one whenever the frame came first.
  connect(window, &QQuickWindow::afterAnimating, this, &RouteContentProbe::onFrameBegins,
          Qt::DirectConnection);
  poll_.start();
}

bool RouteContentProbe::contentReady(const QQuickWindow& window, const QObject& store) {
  if (!store.property("hasSession").toBool()) return false;
  const QQuickItem* page = routePage(window, store.property("route").toString());
  if (page == nullptr) return false;
  if (const QVariant ready = page->property("contentReady"); ready.isValid()) {
    return ready.toBool();
  }
  const auto* items = store.property("routeItems").value<QAbstractItemModel*>();
  return !store.property("loadingCatalogs").toBool() && items != nullptr &&
         items->rowCount() > 0;
}

bool RouteContentProbe::arm() {
  if (armed_ || !window_ || !store_ || !contentReady(*window_, *store_)) return false;
  armed_ = true;
  start_trace::mark("filled content ready");
  poll_.stop();
  return true;
}

void RouteContentProbe::check() {
  // The next frame is the first one that shows the content.
  if (arm()) window_->update();
}

void RouteContentProbe::onFrameBegins() { arm(); }

void RouteContentProbe::onFrame() {
  if (!armed_ || !window_) return;
  start_trace::mark("filled frame");
  std::printf("filled-frame-ms=%lld rss-kb=%ld\n", static_cast<long long>(sinceStart_.elapsed()),
              residentKiB());
  std::fflush(stdout);
  disconnect(window_, nullptr, this, nullptr);
  window_->close();
}

}  // namespace velmora
