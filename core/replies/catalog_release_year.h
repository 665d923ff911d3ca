#pragma once

#include <simdjson.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Decides one release year (1900–2099) for a panel entry, or 0 for none. A year is given only
// when every source that speaks about it agrees; a malformed source means no year.
namespace CatalogReleaseYear {

// The year in brackets that closes the title, e.g. "Film (2010)"; 0 when absent or ambiguous.
std::int64_t title(std::string_view title);

// The year from the entry's year and release-date fields, else from the title.
std::int64_t metadata(simdjson::dom::object entry, std::string_view title);

// The fields `metadata` reads, for a reader that gathers every field of an entry in one pass
// over its members. The last of duplicate keys wins, as with a lookup by key.
struct YearFields {
  static constexpr std::array<std::string_view, 3> kYearKeys{"year", "release_year", "releaseYear"};
  static constexpr std::array<std::string_view, 2> kDateKeys{"releaseDate", "release_date"};
  std::array<std::optional<simdjson::dom::element>, kYearKeys.size()> years;
  std::array<std::optional<simdjson::dom::element>, kDateKeys.size()> dates;

  // Keeps `value` when `key` is one of these fields; true when it is.
  bool take(std::string_view key, simdjson::dom::element value) noexcept;
};
std::int64_t metadata(const YearFields& fields, std::string_view title);

namespace detail {
// The single year that bracketed-year matches give, when the last match closes `text`; 0
// otherwise. The pattern's own answer, and a byte scan that gives the same without ICU.
std::int64_t closingBracketedYearByPattern(const std::string& text);
std::int64_t closingBracketedYear(std::string_view text);

// Whether the whole text is a plain year ("2005") or a release date ("2005-06-15", with an
// optional time and zone), by the patterns, and the same read from the bytes.
bool isPlainYearByPattern(std::string_view text);
bool isPlainYear(std::string_view text) noexcept;
bool isDateByPattern(std::string_view text);
bool isDate(std::string_view text) noexcept;
}  // namespace detail

}  // namespace CatalogReleaseYear
}  // namespace velmora
