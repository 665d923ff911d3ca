#pragma once

#include <simdjson.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/catalog_item.h"

namespace velmora {

// The film catalogue of the built-in panel: only films offered with Turkish audio, one item
// per film. The panel lists the same film many times (dubbed and subtitled releases, the same
// stream in several categories, re-uploads under new ids); this turns each stream into a
// candidate or rejects it, and folds the candidates of one reply into one list.
namespace TurkishMovieCatalog {

// One accepted film stream.
struct Entry {
  CatalogItem item;      // as the reader built it; `releaseYear` may come from the title
  std::string tmdb;      // the TMDB id as decimal digits, or empty
  std::string fallback;  // "year:…", "poster:…" or "stream:…": identity without a TMDB id
  bool explicitTurkish = false;  // the language data or the title says the audio is Turkish

  friend bool operator==(const Entry&, const Entry&) = default;
};

// The candidate of one film stream, or nothing when its language fields or its title show it
// is not offered with Turkish audio. `stream` is the stream's raw object.
std::optional<Entry> entry(CatalogItem item, simdjson::dom::object stream);

// One item per film, in the order each film first appeared; duplicate listings become the
// representative's `otherMovieCategories` and `movieAliases`.
std::vector<CatalogItem> merge(std::vector<Entry> entries);
// The same over the present entries of `entries`, without gathering them first; their items
// are moved out.
std::vector<CatalogItem> merge(std::vector<std::optional<Entry>>& entries);

namespace detail {
// A year that closes a folded title ("… - 2010", "… (2010)") and the title without it, by the
// trailing-year pattern; and the same read by hand, which gives the pattern's answer.
struct TrailingYear {
  std::int64_t year = 0;
  std::string rest;
  friend bool operator==(const TrailingYear&, const TrailingYear&) = default;
};
std::optional<TrailingYear> trailingYearByPattern(std::string_view text);
std::optional<TrailingYear> trailingYear(std::string_view text);

// Numeric text order: runs of digits compare by value ("7" before "10").
bool numericLess(std::string_view a, std::string_view b) noexcept;
}  // namespace detail

}  // namespace TurkishMovieCatalog
}  // namespace velmora
