#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "app/state/app_route.h"
#include "app/state/browse_selection.h"
#include "core/model/catalog_item.h"
#include "core/text/search_buffer.h"

namespace velmora {

// The in-category search of the browse screens. Per route it keeps the search keys of the
// items last searched, with the scope they were built for, so that typing over an unchanged
// scope only runs substring tests. One search at a time; call it from a worker thread.
class CategorySearchIndex {
 public:
  struct Entry {
    std::size_t position = 0;  // into the searched items
    std::string title;         // line-up search key of the title
    std::string sourceTitle;   // of the source title; "" when it is the title itself
  };

  // The items whose title or source title holds the request's query (as a line-up search key),
  // in entry order: the order of `positions` when given (the live channels of one country and
  // category), else the items' order, filtered by the scope's category selector. A query with
  // an empty key finds nothing and leaves the index alone. Entries are reused while the
  // route's scope is unchanged, and only for a list of the length they were built from: any
  // other list is indexed afresh, so no stored position is read past the items given. Throws CancellationError once `stop` is
  // requested (checked before each item built and each match); a rebuild cut short keeps the
  // route's previous entries.
  std::vector<CatalogItem> search(const CategorySearchRequest& request,
                                  const std::vector<CatalogItem>& items,
                                  const std::vector<std::size_t>* positions, std::stop_token stop);

  // The route's entries as they stand, in entry order (empty when it has none).
  std::vector<Entry> entries(AppRoute route) const;
  // How many times entries were built, over all routes (for tests and benchmarks).
  std::size_t builds() const;

  // The keys of a route's entries, one record per entry (title key, then source key).
  struct Keys {
    SearchBuffer buffer;
    std::vector<std::size_t> positions;  // one per record
    std::size_t itemCount = 0;           // of the items the keys were built from
  };

 private:
  struct Index {
    CategorySearchScope scope;
    std::shared_ptr<const Keys> keys;
  };

  static std::shared_ptr<const Keys> build(const CategorySearchRequest& request,
                                           const std::vector<CatalogItem>& items,
                                           const std::vector<std::size_t>* positions,
                                           const std::stop_token& stop);

  mutable std::mutex mutex_;
  std::map<AppRoute, Index> indexes_;
  std::size_t builds_ = 0;
};

}  // namespace velmora
