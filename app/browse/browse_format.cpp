/*
 * Maps a kind, a flag or episode numbers straight to a size or a Turkish text, keeping no state
 * between calls; both card sizes rest on one shared kind test.
 */
#include "app/browse/browse_format.h"

namespace velmora {

namespace {
bool isLive(const QString& kind) {
  // Case-sensitive: an empty or unknown kind gets the poster sizes.
  return kind == QLatin1String("live");
}
}  // namespace

double BrowseFormat::posterWidth(const QString& kind) const {
  return isLive(kind) ? 174 : 142;
}

double BrowseFormat::artworkAspect(const QString& kind) const {
  // With posterWidth(), a live card's artwork is about 97 high (174 / 1.8), any other about 203
  // (142 / 0.7).
  return isLive(kind) ? 1.8 : 0.7;
}

QString BrowseFormat::favoriteText(bool favorite) const {
  return favorite ? QStringLiteral("Favorilerden çıkar") : QStringLiteral("Favorilere ekle");
}

QString BrowseFormat::favoriteIcon(bool favorite, bool outlineOnly) const {
  return favorite && !outlineOnly ? QStringLiteral("heart.slash") : QStringLiteral("heart");
}

QString BrowseFormat::episodeLine(qint64 episode) const {
  return QString::number(episode) + QStringLiteral(". bölüm");
}

QString BrowseFormat::episodeAccessibleName(qint64 season, qint64 episode, const QString& title,
                                            bool watched) const {
  // An empty title still leaves the separator: "2. sezon, 5. bölüm, ".
  QString name = QString::number(season) + QStringLiteral(". sezon, ") + episodeLine(episode) +
                 QStringLiteral(", ") + title;
  if (watched) name += QStringLiteral(", izlendi");
  return name;
}

}  // namespace velmora
