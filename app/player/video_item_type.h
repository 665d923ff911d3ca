#pragma once

#include <QtQml/qqmlregistration.h>

#include "app/player_video/video_item.h"

namespace velmora {

// The video item as a type of this module, so the player screen uses it without a separate
// registration call.
struct VideoItemType {
  Q_GADGET
  QML_FOREIGN(velmora::VideoItem)
  QML_NAMED_ELEMENT(VideoItem)
};

}  // namespace velmora
