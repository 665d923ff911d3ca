#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace velmora {

// The small rules of the browsing components, for QML as the singleton `BrowseFormat`: card
// sizes by kind, the favourite entry of the item menus and the episode row's texts. Kinds are
// MediaKind raw values ("live", "movie", "series", "episode").
class BrowseFormat final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // A shelf card: 174 wide for a channel, 142 for everything else.
  Q_INVOKABLE double posterWidth(const QString& kind) const;
  // Width over height of a card's artwork: 1.8 for a channel (a logo), 0.7 for a poster.
  Q_INVOKABLE double artworkAspect(const QString& kind) const;

  // The item menu's favourite entry and its symbol. A poster card shows "heart.slash" for a
  // favourite; a channel row keeps the outline heart (`outlineOnly`).
  Q_INVOKABLE QString favoriteText(bool favorite) const;
  Q_INVOKABLE QString favoriteIcon(bool favorite, bool outlineOnly) const;

  // "3. bölüm".
  Q_INVOKABLE QString episodeLine(qint64 episode) const;
  // "2. sezon, 5. bölüm, TITLE" and ", izlendi" when watched.
  Q_INVOKABLE QString episodeAccessibleName(qint64 season, qint64 episode, const QString& title,
                                            bool watched) const;
};

}  // namespace velmora
