#pragma once

#include <future>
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

  // Every item of a given list by id (the last of several with one id). It holds the list
  // itself, shared with the catalogue it came from, so the items are never copied.
  class Originals {
   public:
    Originals() = default;
    explicit Originals(Catalog given);

    // Null for an id the list does not hold.
    const CatalogItem* find(std::string_view id) const;
    // Throws std::out_of_range for an id the list does not hold.
    const CatalogItem& at(std::string_view id) const;
    bool contains(std::string_view id) const { return find(id) != nullptr; }
    std::size_t size() const noexcept { return byID_.size(); }
    bool empty() const noexcept { return byID_.empty(); }
    // The list as given.
    const Catalog& given() const noexcept { return given_; }

    // The same ids with equal items.
    friend bool operator==(const Originals& a, const Originals& b);

   private:
    Catalog given_;
    std::unordered_map<std::string_view, const CatalogItem*> byID_;  // views into `given_`
  };

  LiveProjection();
  LiveProjection(Catalog catalog, IDMap canonicalByID, Originals originals);
  // The same with the maps still being made elsewhere: `canonicalByID()` and `originals()`
  // wait for theirs.
  LiveProjection(Catalog catalog, std::shared_future<IDMap> canonicalByID,
                 std::shared_future<Originals> originals);

  // Kind live; the canonical items in line-up order and the categories they use.
  const Catalog& catalog() const noexcept;
  // Every id that joined a group, to its group's canonical id (a canonical id to itself).
  const IDMap& canonicalByID() const noexcept;
  // Every given item by id, unchanged (the last of several with one id).
  const Originals& originals() const noexcept;

  // The canonical item of an id; nothing for an excluded, dropped or unknown id.
  std::optional<CatalogItem> canonicalItem(std::string_view id) const;

  friend bool operator==(const LiveProjection& a, const LiveProjection& b);

 private:
  struct Data;
  std::shared_ptr<const Data> data_;
};

}  // namespace velmora
