#include "app/shell/qml_plugin_preload.h"

#include <dlfcn.h>

#include <QFile>
#include <QLibraryInfo>
#include <QString>

#include <utility>

namespace velmora {
namespace {

// The file of the plugin a module's qmldir names ("plugin NAME [PATH]", optional or not), in
// the module's own folder; empty when it names none.
QString pluginFile(const QString& moduleFolder) {
  QFile qmldir(moduleFolder + QStringLiteral("/qmldir"));
  if (!qmldir.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  while (!qmldir.atEnd()) {
    QStringList words = QString::fromUtf8(qmldir.readLine()).simplified().split(QLatin1Char(' '));
    if (words.value(0) == QStringLiteral("optional")) words.removeFirst();
    if (words.size() == 2 && words[0] == QStringLiteral("plugin")) {
      return moduleFolder + QStringLiteral("/lib") + words[1] + QStringLiteral(".so");
    }
  }
  return {};
}

}  // namespace

std::jthread preloadQmlPlugins(std::vector<std::string> modules) {
  // Asked here: the library information is not read from two threads at once.
  const QString imports = QLibraryInfo::path(QLibraryInfo::QmlImportsPath);
  return std::jthread([imports, modules = std::move(modules)] {
    for (const std::string& uri : modules) {
      const QString folder =
          imports + QLatin1Char('/') +
          QString::fromStdString(uri).replace(QLatin1Char('.'), QLatin1Char('/'));
      const QString file = pluginFile(folder);
      if (file.isEmpty()) continue;
      // The flags Qt's plugin loader uses; the handle stays open, as the engine's does.
      dlopen(QFile::encodeName(file).constData(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    }
  });
}

std::vector<std::string> shellQmlModules() {
  return {"QtQml.WorkerScript",     "QtQuick.Window",
          "QtQuick.Layouts",        "QtQuick.Templates",
          "QtQuick.Controls",       "QtQuick.Controls.impl",
          "QtQuick.Controls.Basic", "QtQuick.Controls.Basic.impl"};
}

}  // namespace velmora
