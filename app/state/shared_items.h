#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "core/model/catalog.h"
#include "core/model/catalog_item.h"

namespace velmora {

// A list of items shared immutably: a catalogue's own list or one the store built. Copies and
// hand-offs to worker threads copy a pointer, never the items.
class SharedItems {
 public:
  SharedItems() = default;
  explicit SharedItems(Catalog catalog) : catalog_(std::move(catalog)) {}
  explicit SharedItems(std::shared_ptr<const std::vector<CatalogItem>> list)
      : list_(std::move(list)) {}
  explicit SharedItems(std::vector<CatalogItem> list)
      : list_(std::make_shared<const std::vector<CatalogItem>>(std::move(list))) {}

  const std::vector<CatalogItem>& items() const noexcept {
    return list_ ? *list_ : catalog_.items();
  }
  std::size_t size() const noexcept { return items().size(); }
  // The same list, not only equal items: a comparison that costs nothing for any size.
  bool isSameList(const SharedItems& other) const noexcept {
    return &items() == &other.items() || (empty() && other.empty());
  }
  bool empty() const noexcept { return items().empty(); }

 private:
  Catalog catalog_;
  std::shared_ptr<const std::vector<CatalogItem>> list_;
};

}  // namespace velmora
