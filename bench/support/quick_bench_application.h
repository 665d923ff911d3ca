#pragma once

#include <QByteArray>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QString>

#include "app/components/resource_lookup.h"

namespace velmora::bench {

namespace detail {
// Set before the application object reads them.
struct QuickBenchPlatform {
  QuickBenchPlatform() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
  }
};
}  // namespace detail

// The process of the Qt Quick benchmarks: the offscreen platform and the software scene graph,
// with the application's Basic style and the build's resource files (icons, sounds).
class QuickBenchApplication : private detail::QuickBenchPlatform, public QGuiApplication {
 public:
  QuickBenchApplication(int& argc, char** argv, const QString& resourceDirectory)
      : QGuiApplication(argc, argv) {
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    setApplicationResourceDirectory(resourceDirectory);
  }
};

}  // namespace velmora::bench
