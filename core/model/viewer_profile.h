#pragma once

#include <string>

#include "core/model/uuid.h"
#include "core/text/unicode.h"

namespace velmora {

// One viewer profile of an account; its identity is `id`.
struct ViewerProfile {
  UUID id;
  std::string name;  // not validated here

  // The name under canonical equivalence.
  friend bool operator==(const ViewerProfile& a, const ViewerProfile& b) {
    return a.id == b.id && text::canonicallyEqual(a.name, b.name);
  }
};

}  // namespace velmora
