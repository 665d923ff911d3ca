#include "core/model/catalog.h"

#include <utility>

namespace velmora {

namespace {

template <class T>
std::vector<T>& detach(std::shared_ptr<std::vector<T>>& list) {
  // A count of one means no other Catalog or shared holder can reach the list, so nobody can
  // be reading it concurrently.
  if (!list) {
    list = std::make_shared<std::vector<T>>();
  } else if (list.use_count() != 1) {
    list = std::make_shared<std::vector<T>>(*list);
  }
  return *list;
}

template <class T>
const std::vector<T>& view(const std::shared_ptr<std::vector<T>>& list) noexcept {
  static const std::vector<T> empty;
  return list ? *list : empty;
}

}  // namespace

Catalog::Catalog(MediaKind kind, std::vector<CatalogItem> items, std::vector<Category> categories)
    : kind_(kind),
      items_(std::make_shared<std::vector<CatalogItem>>(std::move(items))),
      categories_(std::make_shared<std::vector<Category>>(std::move(categories))) {}

const std::vector<CatalogItem>& Catalog::items() const noexcept {
  return view(items_);
}

const std::vector<Category>& Catalog::categories() const noexcept {
  return view(categories_);
}

std::vector<CatalogItem>& Catalog::mutableItems() {
  return detach(items_);
}

std::vector<Category>& Catalog::mutableCategories() {
  return detach(categories_);
}

void Catalog::setItems(std::vector<CatalogItem> items) {
  items_ = std::make_shared<std::vector<CatalogItem>>(std::move(items));
}

void Catalog::setCategories(std::vector<Category> categories) {
  categories_ = std::make_shared<std::vector<Category>>(std::move(categories));
}

bool operator==(const Catalog& a, const Catalog& b) {
  // Element by element even when both share a list: a NaN rating equals nothing.
  return a.kind_ == b.kind_ && a.items() == b.items() && a.categories() == b.categories();
}

}  // namespace velmora
