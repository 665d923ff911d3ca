/*
 * Builds a window from QML source and runs the event loop until a condition holds or time runs
 * out.
 */
#pragma once

// A QML window made from source text for the probes' tests, shown offscreen.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include <functional>
#include <memory>

namespace velmora::testing {

struct QuickWindow {
  // Declared before the window so that it is destroyed after it: objects made from QML must not
  // outlive their engine.
  QQmlEngine engine;
  std::unique_ptr<QQuickWindow> window;

  explicit QuickWindow(const QByteArray& qml) {
    QQmlComponent component(&engine);
    component.setData(qml, QUrl());
    // Source that fails to compile makes create() return null, so tests check window before they
    // use it.
    window.reset(qobject_cast<QQuickWindow*>(component.create()));
    if (window) window->show();
  }
};

inline bool eventually(const std::function<bool()>& condition, int ms = 5000) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tested before the clock, so one that already holds succeeds even with ms at
  // 0.
  while (!condition()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

}  // namespace velmora::testing
