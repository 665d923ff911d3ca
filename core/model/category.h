#pragma once

#include <string>

namespace velmora {

// A catalogue category; its identity is `id`.
struct Category {
  std::string id;
  std::string title;

  friend bool operator==(const Category&, const Category&) = default;
};

}  // namespace velmora
