/*
 * Accepts only points, in the item's own coordinates, inside its inscribed circle; without an item
 * it accepts none.
 */
#include "app/player/player_circle_mask.h"

#include <algorithm>

namespace velmora {

void PlayerCircleMask::setItem(QQuickItem* item) {
  if (item_ == item) return;
  item_ = item;
  Q_EMIT itemChanged();
}

bool PlayerCircleMask::contains(const QPointF& point) const {
  if (!item_) return false;
  // The shorter side sets the radius: 60 by 40 gives 20 around (30, 20).
  const double radius = std::min(item_->width(), item_->height()) / 2;
  const double dx = point.x() - item_->width() / 2;
  const double dy = point.y() - item_->height() / 2;
  return dx * dx + dy * dy <= radius * radius;
}

}  // namespace velmora
