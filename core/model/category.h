#pragma once

#include <string>

#include "core/text/unicode.h"

namespace velmora {

// A catalogue category; its identity is `id`.
struct Category {
  std::string id;
  std::string title;

  // Texts from the panel compare under canonical equivalence; each keeps its received spelling.
  friend bool operator==(const Category& a, const Category& b) {
    return text::canonicallyEqual(a.id, b.id) && text::canonicallyEqual(a.title, b.title);
  }
};

}  // namespace velmora
