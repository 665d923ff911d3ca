#pragma once

#include <string>

#include "core/model/catalog_item.h"

namespace velmora::testing {

// A live item as the panel reader makes it; `sourceTitle` is left exactly as given.
inline CatalogItem liveItem(std::string id, std::string sourceTitle, std::string categoryName,
                            std::string categoryID = "c1", std::string title = "") {
  CatalogItem item;
  item.id = std::move(id);
  item.kind = MediaKind::live;
  item.title = title.empty() ? sourceTitle : std::move(title);
  item.sourceTitle = std::move(sourceTitle);
  item.categoryName = std::move(categoryName);
  item.categoryID = std::move(categoryID);
  item.scope = "acc:v1";
  return item;
}

}  // namespace velmora::testing
