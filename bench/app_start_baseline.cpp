// The baseline of the app-start benchmark: a bare Qt Quick window (one rectangle) on the same
// platform, timed from main() to its first frame, with its resident memory then.

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>

namespace {

long residentKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer sinceStart;
  sinceStart.start();
  QGuiApplication app(argc, argv);
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData(
      "import QtQuick\nWindow { width: 1280; height: 800; visible: true; color: '#100f11' }",
      QUrl());
  std::unique_ptr<QObject> object(component.create());
  auto* window = qobject_cast<QQuickWindow*>(object.get());
  if (window == nullptr) return 1;
  QObject::connect(
      window, &QQuickWindow::frameSwapped, &app,
      [&sinceStart] {
        std::printf("first-frame-ms=%lld rss-kb=%ld\n",
                    static_cast<long long>(sinceStart.elapsed()), residentKiB());
        std::fflush(stdout);
        QCoreApplication::quit();
      },
      Qt::SingleShotConnection);
  return app.exec();
}
