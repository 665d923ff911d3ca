#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace velmora {

// The adaptive grids of the discovery screen: as many columns as fit at their minimum width
// with the spacing between them, each as wide as the row allows up to its maximum.
struct AdaptiveColumns {
  int count = 1;
  double width = 0;
};
AdaptiveColumns adaptiveColumns(double available, double minimum, double maximum, double spacing);

// For QML as the singleton `DiscoveryLayout`: the poster grid (columns of 128 to 185 points,
// 16 apart, rows 20 apart) and the channel grid.
class DiscoveryLayout final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  Q_INVOKABLE int posterColumns(double available) const;
  Q_INVOKABLE double posterWidth(double available) const;
  // A grid cell's height for cards of that width: the artwork (width over 0.7, or over 1.8 for
  // channel logos), the gap, two title lines and the metadata line.
  Q_INVOKABLE double posterCellHeight(double cardWidth, bool channels = false) const;
  Q_INVOKABLE int channelColumns(double available) const;
  Q_INVOKABLE double channelWidth(double available) const;
};

}  // namespace velmora
