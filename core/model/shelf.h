#pragma once

#include <string>
#include <vector>

#include "core/model/catalog_item.h"
#include "core/text/unicode.h"

namespace velmora {

// A titled row of entries on the discovery screen; its identity is `id`.
struct Shelf {
  std::string id;
  std::string title;
  std::vector<CatalogItem> items;

  // Texts under canonical equivalence (an NFC and an NFD spelling are one title).
  friend bool operator==(const Shelf& a, const Shelf& b) {
    return text::canonicallyEqual(a.id, b.id) && text::canonicallyEqual(a.title, b.title) &&
           a.items == b.items;
  }
};

}  // namespace velmora
