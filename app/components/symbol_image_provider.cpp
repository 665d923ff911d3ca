#include "app/components/symbol_image_provider.h"

#include <QImageReader>
#include <QQmlEngine>

#include "app/artwork/image_format.h"
#include "app/components/resources.h"
#include "app/components/symbol_image_cache.h"

namespace velmora {

namespace {

// The size a sourceSize of `requested` makes of a picture `original` drawn to fit, never
// larger than `original`; invalid when it stays as it is.
QSize fittedSize(const QSize& original, const QSize& requested) {
  if (original.isEmpty() || (requested.width() <= 0 && requested.height() <= 0)) return {};
  qreal ratio = 1;
  if (requested.width() > 0) ratio = qreal(requested.width()) / original.width();
  if (requested.height() > 0) ratio = std::min(ratio, qreal(requested.height()) / original.height());
  if (ratio >= 1) return {};
  return {qRound(original.width() * ratio), qRound(original.height() * ratio)};
}

}  // namespace

SymbolImageProvider::SymbolImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QString SymbolImageProvider::name() { return QStringLiteral("symbol"); }

void SymbolImageProvider::installInto(QQmlEngine& engine) {
  if (engine.imageProvider(name()) == nullptr) engine.addImageProvider(name(), new SymbolImageProvider);
}

QImage SymbolImageProvider::requestImage(const QString& id, QSize* size,
                                         const QSize& requestedSize) {
  const qsizetype slash = id.lastIndexOf(QLatin1Char('/'));
  if (slash <= 0) return {};
  const QString file = Resources::iconFile(id.left(slash), id.mid(slash + 1)).toLocalFile();
  const QImage picture = SymbolImageCache::shared().image(file);
  if (size != nullptr) *size = picture.size();
  // A smaller picture is the file read at that size, as an Image reading the file gets it (the
  // reader's scaling is not QImage::scaled's); no screen asks for one.
  if (const QSize fitted = fittedSize(picture.size(), requestedSize); fitted.isValid()) {
    QImageReader reader(file);
    readOnlyAs(reader, "png");
    reader.setScaledSize(fitted);
    return reader.read();
  }
  return picture;
}

}  // namespace velmora
