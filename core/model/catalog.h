#pragma once

#include <memory>
#include <vector>

#include "core/model/catalog_item.h"
#include "core/model/category.h"
#include "core/model/media_kind.h"

namespace velmora {

// The catalogue of one kind. A catalogue can hold tens of thousands of items and is handed
// between the repository thread and the screens, so its lists are shared immutably: copying a
// Catalog copies two pointers, and a list is copied only when a shared one is mutated.
class Catalog {
 public:
  Catalog() = default;
  explicit Catalog(MediaKind kind, std::vector<CatalogItem> items = {},
                   std::vector<Category> categories = {});

  MediaKind kind() const noexcept { return kind_; }

  const std::vector<CatalogItem>& items() const noexcept;
  const std::vector<Category>& categories() const noexcept;

  // Writable lists; each detaches its list from every other copy first. The reference stays
  // valid until this catalogue is next copied from or assigned to.
  std::vector<CatalogItem>& mutableItems();
  std::vector<Category>& mutableCategories();

  void setItems(std::vector<CatalogItem> items);
  void setCategories(std::vector<Category> categories);

  friend bool operator==(const Catalog& a, const Catalog& b);

 private:
  MediaKind kind_ = MediaKind::live;
  // Null stands for an empty list (default-constructed or moved-from). Held as non-const so a
  // sole owner may mutate in place; handed out only as const.
  std::shared_ptr<std::vector<CatalogItem>> items_;
  std::shared_ptr<std::vector<Category>> categories_;
};

}  // namespace velmora
