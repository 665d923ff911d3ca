#include "app/components/resources.h"

#include <QImageReader>

#include "app/components/resource_lookup.h"

namespace velmora {

QUrl Resources::logo() {
  static const QUrl url = [] {
    const QUrl found = resourceURL(QStringLiteral("velmora-logo"), QStringLiteral("png"));
    if (found.isEmpty()) return QUrl();
    QImageReader reader(found.toLocalFile());
    return reader.canRead() ? found : QUrl();
  }();
  return url;
}

QUrl Resources::url(const QString& name, const QString& extension) const {
  return resourceURL(name, extension);
}

QUrl Resources::icon(const QString& name, const QString& tone) const {
  if (name.isEmpty()) return {};
  return resourceURL(applicationResourceDirectory() + QStringLiteral("/icons"),
                     name + QLatin1Char('-') + tone, QStringLiteral("png"));
}

}  // namespace velmora
