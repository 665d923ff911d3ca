/*
 * Builds file URLs for resources from a folder that is either the override or the one beside the
 * executable.
 */
#include "app/components/resource_lookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace velmora {
namespace {

QString& overriddenDirectory() {
  static QString directory;
  return directory;
}

}  // namespace

QString applicationResourceDirectory() {
  // An empty override counts as unset, so setting an empty string brings the default folder back.
  if (!overriddenDirectory().isEmpty()) return overriddenDirectory();
  // The executable's folder can be asked for only once an application object exists.
  if (QCoreApplication::instance() == nullptr) return {};
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("resources"));
}

void setApplicationResourceDirectory(const QString& directory) {
  overriddenDirectory() = directory;
}

QUrl resourceURL(const QString& directory, const QString& name, const QString& extension) {
  // QDir would take an empty path as the working directory and the search would go there.
  if (directory.isEmpty()) return {};
  const QString file = name + QLatin1Char('.') + extension;
  const QDir root(directory);
  for (const QString& candidate :
       {root.filePath(QStringLiteral("VelmoraMac_VelmoraMac.bundle/") + file),
        root.filePath(file)}) {
    if (QFileInfo(candidate).isFile()) return QUrl::fromLocalFile(candidate);
  }
  return {};
}

QUrl resourceURL(const QString& name, const QString& extension) {
  return resourceURL(applicationResourceDirectory(), name, extension);
}

}  // namespace velmora
