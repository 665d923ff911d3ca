#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/catalog_item.h"
#include "core/model/date.h"
#include "core/model/media_kind.h"
#include "core/model/shelf.h"
#include "core/text/unicode.h"

namespace velmora {

// What the home page and the movie, series and live tabs show above their grids: a hero
// carousel and titled shelves. Every result is a pure function of the items and the calendar
// day in Istanbul, so all launches on all machines agree on a day and the selection moves on
// at Istanbul midnight. Nothing here uses a random source or a seeded hash, and no hashed
// container decides an order. All functions are pure and safe on any thread.
namespace Discovery {

// Items released in this year are the featured ones. Fixed; it does not follow the day.
inline constexpr std::int64_t featuredYear = 2026;

// The hero and the shelves of one tab. Every shelf holds at least one item.
struct Presentation {
  std::vector<CatalogItem> hero;
  std::vector<Shelf> shelves;

  friend bool operator==(const Presentation&, const Presentation&) = default;
};

// The hero (at most 5 items) for the given items on the Istanbul day of `day`.
std::vector<CatalogItem> hero(const std::vector<CatalogItem>& items, Date day);

class ListingFacts;  // listing_facts.h

// Hero and shelves of a tab: `kind` is the tab's kind, nothing for the home page (whose items
// are the films, series and live channels together). A requested `stop` ends the work between
// its stages with CancellationError. `facts`, when they are those of `items`, spare making
// them again; the result is the same with or without.
Presentation presentation(std::optional<MediaKind> kind, const std::vector<CatalogItem>& items,
                          Date day, std::stop_token stop = {}, const ListingFacts* facts = nullptr);

// The home page's presentation of several lists taken one after another, equal to
// `presentation(std::nullopt, <the lists joined in order>, day)` without joining them.
Presentation homePresentation(const std::vector<const std::vector<CatalogItem>*>& lists, Date day,
                              std::stop_token stop = {});

// The home page's channel shelf of one list: its live items in line-up order, the first twelve.
// A list's part depends on that list alone, so it can be made once, when the list arrives.
std::vector<CatalogItem> homeChannels(const std::vector<CatalogItem>& items);

// The same home page with each list's homeChannels made beforehand (`channels[i]` those of
// `lists[i]`).
Presentation homePresentation(const std::vector<const std::vector<CatalogItem>*>& lists,
                              const std::vector<const std::vector<CatalogItem>*>& channels,
                              Date day, std::stop_token stop = {});

// The part of the home page its films and series make: the hero and the featured shelves. It
// depends on the films and series of the lists alone. `facts[i]`, when given and those of
// `lists[i]`, spare making them again.
struct HomeFeatured {
  std::vector<CatalogItem> hero;
  std::vector<Shelf> shelves;

  friend bool operator==(const HomeFeatured&, const HomeFeatured&) = default;
};
HomeFeatured homeFeatured(const std::vector<const std::vector<CatalogItem>*>& lists, Date day,
                          std::stop_token stop = {},
                          const std::vector<const ListingFacts*>& facts = {});

// The home page from its parts: `featured` the homeFeatured of the lists, `channels[i]` the
// homeChannels of list i.
Presentation homePresentation(HomeFeatured featured,
                              const std::vector<const std::vector<CatalogItem>*>& channels);

// The shelves of `presentation` alone.
std::vector<Shelf> shelves(std::optional<MediaKind> kind, const std::vector<CatalogItem>& items,
                           Date day);

// --- The daily machinery, shared by the hero and the shelves -----------------------------

// "yyyy-MM-dd" of the day in Europe/Istanbul: the seed of every daily order.
std::string dayKey(Date day);

// 32-bit FNV-1a over the UTF-16 code units of the text, then three steps of the MurmurHash3
// finaliser. Ill-formed UTF-8 hashes as U+FFFD.
std::uint32_t dailyHash(std::string_view utf8);

// "<kind>:<id>".
std::string idKey(const CatalogItem& item);

// "<kind>:" and the title in NFKC with blank runs collapsed, trimmed and lower-cased: two
// listings of one film that differ only in spacing or case share it.
std::string titleKey(const CatalogItem& item);

// The item's category name, "Diğer" when it has none.
std::string categoryName(const CatalogItem& item);

// The items sorted by the daily hash of seed, U+0000 and id key (ties by id key, category
// name, title key, then input order).
std::vector<CatalogItem> dailyOrder(const std::vector<CatalogItem>& items, std::string_view seed);

// The items by category name, each group in list order. Names are compared in NFC: two
// spellings of one name are one group, keyed by the spelling of its first item and found by
// either.
using CategoryGroups = std::map<std::string, std::vector<CatalogItem>, text::CanonicalLess>;
CategoryGroups categoryGroups(const std::vector<CatalogItem>& items);

// The category names in daily group order: by the daily hash of seed, U+0000, "group",
// U+0000 and the name, ties by the name.
std::vector<std::string> dailyGroupOrder(std::vector<std::string> names, std::string_view seed);

// The same items in daily order, the first twelve spread round robin over the categories,
// then runs of up to twelve from the first four categories, then the rest.
std::vector<CatalogItem> dailyMix(const std::vector<CatalogItem>& items, std::string_view seed);

inline constexpr std::size_t splitLeadCapacity = 12;
inline constexpr std::size_t splitGroupCapacity = 12;
inline constexpr std::size_t splitGroupLimit = 4;

struct ShelfGroup {
  std::string name;  // category name ("Diğer" for items without one)
  std::vector<CatalogItem> items;

  friend bool operator==(const ShelfGroup&, const ShelfGroup&) = default;
};

struct ShelfSplit {
  std::vector<CatalogItem> lead;   // the first picks, at most 12
  std::vector<ShelfGroup> groups;  // at most 4, in opening order, each of 1 to 12 items
  std::vector<CatalogItem> rest;   // every other pick, in order

  friend bool operator==(const ShelfSplit&, const ShelfSplit&) = default;
};

// The items of `kind` not duplicating (by id key or title key) an excluded item or an
// earlier pick, cut into a lead, category groups and the rest.
ShelfSplit shelfSplit(const std::vector<CatalogItem>& items, MediaKind kind,
                      const std::vector<CatalogItem>& excluding);

// Lead, then each group's items in group order, then rest.
std::vector<CatalogItem> joinedSplit(const ShelfSplit& split);

// Featured-year films, then featured-year series, each mixed, split and joined.
std::vector<CatalogItem> homeCandidates(const std::vector<CatalogItem>& items,
                                        std::string_view seed);

// Up to a third of the candidates (1 to 5) with artwork, in daily order, without duplicates.
std::vector<CatalogItem> homeHero(const std::vector<CatalogItem>& candidates,
                                  std::string_view seed);

// The films of the list in daily mix, one per id key and title key; a duplicate with artwork
// takes the place of an earlier one without.
std::vector<CatalogItem> uniqueMovies(const std::vector<CatalogItem>& items, std::string_view seed);

// Up to a third (1 to 5) of the featured-year films, those with artwork.
std::vector<CatalogItem> movieHero(const std::vector<CatalogItem>& movies);

// --- Shelf helpers --------------------------------------------------------------------

inline constexpr std::size_t shelfCapacity = 18;

// The items with artwork, then those without, each in list order, cut to `limit`.
std::vector<CatalogItem> artworkFirst(const std::vector<CatalogItem>& items, std::size_t limit);

// A shelf of the candidates (artwork first, at most 18) that are not yet in `used`, or of all
// of them when every one was used; adds the chosen id keys to `used`. Nothing when there are
// no candidates.
std::optional<Shelf> makeShelf(std::string id, std::string title,
                               const std::vector<CatalogItem>& items, std::set<std::string>& used);

// The text folded (NFKC, case and diacritics dropped, ı as i, lower case) with every run of
// other than a-z and 0-9 as one space, trimmed: the form the title patterns are written in.
std::string foldedWords(std::string_view utf8);

// Live items by the line-up category of each, list order kept.
std::map<std::string, std::vector<CatalogItem>> liveByCategory(
    const std::vector<CatalogItem>& items);

}  // namespace Discovery
}  // namespace velmora
