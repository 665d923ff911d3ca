#pragma once

#include <string>

#include "core/model/date.h"
#include "core/text/unicode.h"

namespace velmora {

// One entry of a channel's programme guide.
struct Programme {
  std::string title;
  Date startsAt = 0;
  Date endsAt = 0;

  // "<Unix start seconds>:<title>", the seconds as the shortest text that reads back as the
  // same double, always with a fraction ("90.0:News"). Same start and title, same identity.
  std::string id() const;

  // The title under canonical equivalence; instants exactly.
  friend bool operator==(const Programme& a, const Programme& b) {
    return text::canonicallyEqual(a.title, b.title) && a.startsAt == b.startsAt &&
           a.endsAt == b.endsAt;
  }
};

}  // namespace velmora
