#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/catalog_item.h"

namespace velmora {

// One row of the category picker: a category id (or a "@kind/<kind>" pseudo id), its title and
// how many items it holds.
struct CategoryRow {
  std::string id;
  std::string title;
  std::int64_t count = 0;

  friend bool operator==(const CategoryRow&, const CategoryRow&) = default;
};

// The picker's rows for a route's items, and the number of items behind its "Tümü" row.
struct CategoryRows {
  std::vector<CategoryRow> rows;
  std::int64_t total = 0;  // the items, not the sum of the row counts
};

// One row per category id that an item names (its own, and a film's other categories), titled
// from the name without its country prefix, sorted by title as Turkish names sort (digit runs
// by value); when the items hold two kinds or more, rows for the kinds live, movie and series
// come first. Walks the items once; the text work runs once per category. Pure; any thread.
CategoryRows categoryRows(const std::vector<CatalogItem>& items);

// The title a category name shows in the picker: the country prefix ("TR: ", "DE | ", "UK•")
// removed, "_" as a space, then "Diğer" for nothing left, "Ulusal kanallar" and "beIN Sports"
// for the names holding those words in upper case, else capitalised word by word.
std::string categoryRowTitle(std::string_view name);

// The positions of the rows whose title holds the query, folded under Turkish rules (case and
// diacritics aside); every row for an empty query. The query is not trimmed.
std::vector<std::size_t> visibleCategoryRows(const std::vector<CategoryRow>& rows,
                                             std::string_view query);

namespace detail {
// The byte length of the country prefix at the start of a name, 0 when it has none: two or
// three capitals (A to Z, Ç Ğ İ Ö Ş Ü), blanks, one of ":", "|", "•", "-", blanks.
std::size_t countryPrefixLength(std::string_view name) noexcept;
}  // namespace detail

}  // namespace velmora
