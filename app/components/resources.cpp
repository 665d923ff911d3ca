#include "app/components/resources.h"

#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlEngine>

#include "app/artwork/image_format.h"
#include "app/components/resource_lookup.h"
#include "app/components/symbol_image_cache.h"
#include "app/components/symbol_image_provider.h"

namespace velmora {

namespace {

// The resource's URL when it is there and reads as an image of the format its extension names
// (asked of that format's decoder alone: the question is asked on the GUI thread).
QUrl readableImage(const QString& name, const QString& extension) {
  const QUrl found = resourceURL(name, extension);
  if (found.isEmpty()) return QUrl();
  QImageReader reader(found.toLocalFile());
  readOnlyAs(reader, extension == QLatin1String("jpg") ? QByteArrayLiteral("jpeg")
                                                        : extension.toLatin1());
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

// Each card asks for its symbols as it is made, and each answer is one or two file system
// lookups: the answer is kept for the folder it was looked up in, the build's icons being
// fixed while the application runs.
QUrl Resources::iconFile(const QString& name, const QString& tone) {
  if (name.isEmpty()) return {};
  const QString directory = applicationResourceDirectory() + QStringLiteral("/icons");
  const QString file = name + QLatin1Char('-') + tone;
  static QMutex mutex;
  static QHash<QString, QUrl> found;
  const QString key = directory + QLatin1Char('/') + file;
  QMutexLocker lock(&mutex);
  if (const auto kept = found.constFind(key); kept != found.constEnd()) return *kept;
  const QUrl url = resourceURL(directory, file, QStringLiteral("png"));
  found.insert(key, url);
  return url;
}

// An icon a screen names is drawn soon, by an Image or by a reader of its file: the worker
// decodes it first.
QUrl Resources::icon(const QString& name, const QString& tone) const {
  const QUrl file = iconFile(name, tone);
  if (!file.isEmpty()) SymbolImageCache::shared().want(file.toLocalFile());
  return file;
}

QUrl Resources::symbol(const QString& name, const QString& tone) {
  if (!providerInstalled_) {
    if (QQmlEngine* engine = qmlEngine(this)) SymbolImageProvider::installInto(*engine);
    providerInstalled_ = true;
  }
  if (icon(name, tone).isEmpty()) return {};
  return QUrl(QStringLiteral("image://") + SymbolImageProvider::name() + QLatin1Char('/') + name +
              QLatin1Char('/') + tone);
}

}  // namespace velmora
