#pragma once

#include <vector>

#include "core/model/catalog_item.h"
#include "core/model/season.h"

namespace velmora {

// A series entry with its seasons, in the order the reader stored them.
struct SeriesDetail {
  CatalogItem series;
  std::vector<Season> seasons;

  // Every season's episodes, season by season in stored order; nothing sorted or merged.
  std::vector<CatalogItem> episodes() const {
    std::size_t count = 0;
    for (const Season& season : seasons) count += season.episodes.size();
    std::vector<CatalogItem> out;
    out.reserve(count);
    for (const Season& season : seasons) {
      out.insert(out.end(), season.episodes.begin(), season.episodes.end());
    }
    return out;
  }

  friend bool operator==(const SeriesDetail&, const SeriesDetail&) = default;
};

}  // namespace velmora
