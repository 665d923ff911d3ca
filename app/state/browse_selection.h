#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/state/app_route.h"
#include "app/state/shared_list.h"
#include "core/model/catalog_item.h"
#include "core/model/shelf.h"
#include "core/model/uuid.h"

namespace velmora {

// What the user chose on one route: the category picker's selector ("" for none; on the live
// route "@live/category/" and a line-up category id), the live country ("" for all), the page of
// the grid and the in-category search text as typed.
struct BrowseSelection {
  std::string category;
  std::string categoryTitle;
  std::string country;
  std::int64_t page = 1;
  std::int64_t pageBeforeSearch = 1;

  const std::string& query() const noexcept { return query_; }
  // Stores the text as typed. When its trimmed form changes, a search that begins remembers the
  // page, a search goes to page 1, and clearing it returns to the remembered page; blanks alone
  // change no page.
  void setQuery(std::string text);

  friend bool operator==(const BrowseSelection&, const BrowseSelection&) = default;

 private:
  std::string query_;
};

// The prepared content of one route, built for one browse revision and one category: the hero
// and shelves without a category, the category's items with one.
// Its lists are shared, so the store's list models show them without a copy.
struct BrowsePresentation {
  UUID revision;
  std::string category;
  SharedList<CatalogItem> hero;
  SharedList<Shelf> shelves;
  SharedList<CatalogItem> filtered;

  // Whether it was built for the route's current revision and the selection's category: only
  // then is it shown, and only otherwise is a new one built.
  bool isCurrent(const UUID& routeRevision, std::string_view selectedCategory) const;
};

// Which items an in-category search runs over: equal scopes mean the same items (the revision
// changes whenever a route's items do). On the live route `category` is the line-up category id.
struct CategorySearchScope {
  AppRoute route = AppRoute::home;
  UUID revision;
  std::string category;
  std::string country;

  friend bool operator==(const CategorySearchScope& a, const CategorySearchScope& b);
};

struct CategorySearchRequest {
  CategorySearchScope scope;
  std::string query;  // trimmed, never empty

  friend bool operator==(const CategorySearchRequest& a, const CategorySearchRequest& b);
};

struct CategorySearchResults {
  CategorySearchRequest request;
  SharedList<CatalogItem> items;
};

}  // namespace velmora
