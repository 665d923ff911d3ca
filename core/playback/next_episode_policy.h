#pragma once

#include <optional>

#include "core/model/catalog_item.h"
#include "core/model/date.h"

namespace velmora {

// Whether and when the player moves on from an ended episode by itself: a 5 s countdown armed
// once, fired once, unless cancelled first. It never reads the clock.
class NextEpisodePolicy {
 public:
  static constexpr double countdown = 5.0;

  // `next` follows `item` in the same series and scope, and comes later.
  static bool validSuccessor(const CatalogItem& item, const std::optional<CatalogItem>& next);

  // Arms the countdown; false when cancelled, handled, already armed, the length was unknown
  // or there is no valid successor.
  bool begin(const CatalogItem& item, const std::optional<CatalogItem>& next, double duration,
             Date now);
  bool pending() const { return deadline_.has_value() && !cancelled_ && !handled_; }
  // Whole seconds left, rounded up; 0 when not armed.
  int remainingSeconds(Date now) const;
  // Fires once: at or after the deadline, or at any time while armed when `immediately`.
  bool claim(Date now, bool immediately);
  void cancel();

  bool cancelled() const { return cancelled_; }
  bool handled() const { return handled_; }

 private:
  bool cancelled_ = false;
  bool handled_ = false;
  std::optional<Date> deadline_;
};

}  // namespace velmora
