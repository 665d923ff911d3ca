#pragma once

#include <simdjson.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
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

// What `entry` decides about a stream from the item's title, id, artwork and release year.
struct Identity {
  std::string tmdb;
  std::string fallback;
  bool explicitTurkish = false;
  std::int64_t releaseYear = 0;  // the item's own year, else the one that closes its title
};
std::optional<Identity> identity(std::string_view title, std::string_view id,
                                 std::string_view artworkURL, std::int64_t releaseYear,
                                 simdjson::dom::object stream);

// The stream fields `identity` reads, for a reader that gathers every field of a stream in one
// pass over its members. The last of duplicate keys wins, as with a lookup by key.
struct IdentityFields {
  static constexpr std::array<std::string_view, 7> kAudioKeys{
      "audio_language", "audio_languages", "audio_lang", "audioLanguage",
      "audioLanguages", "audio_tracks",    "audio"};
  std::array<std::optional<simdjson::dom::element>, kAudioKeys.size()> audio;
  std::optional<simdjson::dom::element> language;
  std::optional<simdjson::dom::element> tmdbID;
  std::optional<simdjson::dom::element> tmdb;

  // Keeps `value` when `key` is one of these fields; true when it is.
  bool take(std::string_view key, simdjson::dom::element value) noexcept;
};
std::optional<Identity> identity(std::string_view title, std::string_view id,
                                 std::string_view artworkURL, std::int64_t releaseYear,
                                 const IdentityFields& fields);

// The hash the merge keys its tables by.
inline std::size_t textHash(std::string_view text) noexcept {
  return std::hash<std::string_view>{}(text);
}

// One listing as the merge reads it: views into texts the caller keeps while merging, with
// their `textHash`es made beforehand (a reader makes them on its worker threads). The lists
// are the listing's own `otherMovieCategories` and `movieAliases`, if it has any.
struct Listing {
  std::string_view id;
  std::string_view tmdb;
  std::string_view fallback;
  std::size_t idHash = 0;
  std::size_t tmdbHash = 0;
  std::size_t fallbackHash = 0;
  bool explicitTurkish = false;
  std::string_view categoryID;
  std::string_view categoryName;
  std::string_view extension;
  const std::vector<Category>* otherMovieCategories = nullptr;
  const std::map<std::string, std::string>* movieAliases = nullptr;
};

// The lists that replace a film's representative's own once other listings joined it; empty
// ones stand for absent.
struct MergedLists {
  std::vector<Category> otherMovieCategories;
  std::map<std::string, std::string> movieAliases;
};

// One film of the merge: the position of the listing that represents it, and its lists when
// other listings joined it (most films have none, so they cost no allocation).
struct Film {
  std::size_t representative = 0;
  std::unique_ptr<MergedLists> merged;
};

// Sets the lists of a film's item from the merge's.
void applyMergedLists(CatalogItem& item, MergedLists lists);

// The films of `listings` in the order each first appeared; `merge` is this over entries.
std::vector<Film> mergeListings(std::span<const Listing> listings);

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

// mergeListings folding each listing in as it comes, one after the other: the plain form,
// which the one that folds the films on all cores must agree with.
std::vector<Film> mergeListingsInOrder(std::span<const Listing> listings);

// Numeric text order: runs of digits compare by value ("7" before "10").
bool numericLess(std::string_view a, std::string_view b) noexcept;
}  // namespace detail

}  // namespace TurkishMovieCatalog
}  // namespace velmora
