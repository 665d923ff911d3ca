#pragma once

#include <QString>
#include <QUrl>

namespace velmora {

// The folder of the application's resource files: "resources" beside the executable, where the
// build puts them. Tests point it elsewhere with setApplicationResourceDirectory().
QString applicationResourceDirectory();
void setApplicationResourceDirectory(const QString& directory);

// The file URL of an existing resource "NAME.EXTENSION", looked up first in the folder's
// subfolder "VelmoraMac_VelmoraMac.bundle" (where packaged builds keep it), then in the folder
// itself; empty when neither holds the file or the folder is unknown.
QUrl resourceURL(const QString& directory, const QString& name, const QString& extension);
QUrl resourceURL(const QString& name, const QString& extension);

}  // namespace velmora
