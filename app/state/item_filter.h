#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/catalog_item.h"
#include "core/text/search_buffer.h"

namespace velmora {

// The texts the query test looks in, made once for a list of items and reused by every query
// over it: per item its title, a space and its source title, folded under Turkish rules (a
// live item's as its line-up search key), all in one buffer.
class ItemFilterTexts {
 public:
  ItemFilterTexts() = default;
  explicit ItemFilterTexts(const std::vector<CatalogItem>& items);

  std::size_t size() const noexcept { return buffer_.size(); }
  const SearchBuffer& buffer() const noexcept { return buffer_; }
  // Whether any text is a live item's, or any other kind's: a query skips the pass that
  // could find nothing.
  bool holdsLive() const noexcept { return holdsLive_; }
  bool holdsOther() const noexcept { return holdsOther_; }

 private:
  SearchBuffer buffer_;
  bool holdsLive_ = false;
  bool holdsOther_ = false;
};

// The items that match a category selector, a live country and a typed query, in input order.
// Selectors: "@kind/<kind>" (items of that kind), "@live/category/<id>" (live items of that
// line-up category), any other id (items of that category, a film's other categories
// included), "" for all. A country keeps live items of that line-up country only. The query
// is folded (Turkish case, diacritics) and looked for in the title and the source title; for a
// live item both sides are line-up search keys, so it matches across word gaps. Pure; safe on
// any thread. Given the texts made for the same items, no item text is folded again.
std::vector<CatalogItem> filterItems(const std::vector<CatalogItem>& items, std::string_view query,
                                     std::string_view category, std::string_view country);
std::vector<CatalogItem> filterItems(const std::vector<CatalogItem>& items,
                                     const ItemFilterTexts& texts, std::string_view query,
                                     std::string_view category, std::string_view country);

// The per-item test of filterItems, with the query prepared once: folded and trimmed, and (when
// that is not empty) the line-up search key of the query as typed.
bool itemMatches(const CatalogItem& item, std::string_view category, std::string_view country,
                 std::string_view foldedQuery, std::string_view normalizedQuery);

// Whether one item passes the selector alone (the first test of filterItems).
bool matchesSelector(const CatalogItem& item, std::string_view category);

}  // namespace velmora
