#pragma once

// Waiting on the real web view under Xvfb: the event loop runs while the condition is checked.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>

#include <functional>

namespace velmora::testing {

inline bool eventually(const std::function<bool()>& condition, int ms = 30000) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    if (condition()) return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return condition();
}

// The first item of the visual tree below `root` (itself included) that matches.
inline QQuickItem* findItem(QQuickItem* root, const std::function<bool(QQuickItem*)>& match) {
  if (root == nullptr) return nullptr;
  if (match(root)) return root;
  for (QQuickItem* child : root->childItems()) {
    if (QQuickItem* found = findItem(child, match)) return found;
  }
  return nullptr;
}

// The web view: the one item that runs scripts.
inline QQuickItem* webView(QQuickItem* root) {
  return findItem(root, [](QQuickItem* item) {
    return item->metaObject()->indexOfMethod("runJavaScript(QString)") >= 0;
  });
}

}  // namespace velmora::testing
