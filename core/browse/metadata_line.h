#pragma once

#include <string>
#include <string_view>

#include "core/model/catalog_item.h"
#include "core/model/media_kind.h"

namespace velmora {

// The Turkish label of a kind: "Canlı TV", "Film", "Dizi", "Bölüm".
std::string_view kindLabel(MediaKind kind) noexcept;

// The one-line caption of an item on cards, the hero and the search list: the kind label, the
// release year when there is one, and (when asked and known) the category name, joined by
// "  ·  ".
std::string metadataLine(const CatalogItem& item, bool includeCategory);

}  // namespace velmora
