#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/model/catalog.h"
#include "core/model/catalog_item.h"

namespace velmora {

// The line-up made from a raw live list: one canonical item per channel group in line-up
// order, plus the maps that resolve any given stream id. Immutable; copies share the data.
class LiveProjection {
 public:
  using IDMap = std::unordered_map<std::string, std::string>;
  using ItemMap = std::unordered_map<std::string, CatalogItem>;

  LiveProjection();
  LiveProjection(Catalog catalog, IDMap canonicalByID, ItemMap originals);

  // Kind live; the canonical items in line-up order and the categories they use.
  const Catalog& catalog() const noexcept;
  // Every id that joined a group, to its group's canonical id (a canonical id to itself).
  const IDMap& canonicalByID() const noexcept;
  // Every given item by id, unchanged (the last of several with one id).
  const ItemMap& originals() const noexcept;

  // The canonical item of an id; nothing for an excluded, dropped or unknown id.
  std::optional<CatalogItem> canonicalItem(std::string_view id) const;

  friend bool operator==(const LiveProjection& a, const LiveProjection& b);

 private:
  struct Data;
  std::shared_ptr<const Data> data_;
};

}  // namespace velmora
