#include "app/components/resources.h"

#include <QImageReader>

#include "app/components/resource_lookup.h"

namespace velmora {

namespace {

// The resource's URL when it is there and reads as an image.
QUrl readableImage(const QString& name, const QString& extension) {
  const QUrl found = resourceURL(name, extension);
  if (found.isEmpty()) return QUrl();
  QImageReader reader(found.toLocalFile());
  return reader.canRead() ? found : QUrl();
}

}  // namespace

// Each is looked for once; the answer holds for the process. The logo and the sign-in picture
// are on the first frame: their images say themselves whether they read, so that the first
// image read (which loads every image format plugin) happens beside the GUI thread.
QUrl Resources::logo() {
  static const QUrl url = resourceURL(QStringLiteral("velmora-logo"), QStringLiteral("png"));
  return url;
}

QUrl Resources::accessArtwork() {
  static const QUrl url = resourceURL(QStringLiteral("access-cinema"), QStringLiteral("webp"));
  return url;
}

QUrl Resources::welcomeArtwork() {
  static const QUrl url = readableImage(QStringLiteral("welcome-theater"), QStringLiteral("jpg"));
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
