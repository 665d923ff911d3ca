#pragma once

#include <string>

#include "core/model/date.h"

namespace velmora {

// One entry of a channel's programme guide.
struct Programme {
  std::string title;
  Date startsAt = 0;
  Date endsAt = 0;

  // "<Unix start seconds>:<title>", the seconds as the shortest text that reads back as the
  // same double, always with a fraction ("90.0:News"). Same start and title, same identity.
  std::string id() const;

  friend bool operator==(const Programme&, const Programme&) = default;
};

}  // namespace velmora
