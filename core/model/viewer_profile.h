#pragma once

#include <string>

#include "core/model/uuid.h"

namespace velmora {

// One viewer profile of an account; its identity is `id`.
struct ViewerProfile {
  UUID id;
  std::string name;  // not validated here

  friend bool operator==(const ViewerProfile&, const ViewerProfile&) = default;
};

}  // namespace velmora
