#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/browse/discovery_rules.h"
#include "core/model/catalog.h"
#include "core/model/catalog_item.h"
#include "core/text/view_table.h"

namespace velmora::Discovery {

// What the daily rules read of each listing of one list, none of it depending on the day: the
// keys that tell listings apart, the key hash the daily mix matches by, the number of the
// category each is grouped under and, for films, the themed tests of the title and category.
// Made once per list (on all cores, in list order, where the items lie one after another) and
// then shared by every build over that list: the films tab, the series tab and each home page
// rebuilt as other catalogues come. Immutable once made, so safe to share between threads.
class ListingFacts {
 public:
  // The facts of a catalogue's list, which they keep alive: they stay the facts of that list
  // however long they are kept.
  explicit ListingFacts(Catalog catalog);
  // The facts of a list the caller keeps alive while they are used.
  explicit ListingFacts(const std::vector<CatalogItem>& items);
  // Its tables view its own keys.
  ListingFacts(const ListingFacts&) = delete;
  ListingFacts& operator=(const ListingFacts&) = delete;

  // Whether these are the facts of `items`: the same list, not only an equal one.
  bool describe(const std::vector<CatalogItem>& items) const noexcept { return &items == list_; }
  // The position of `item` in the list, or npos when it is not one of the list's items.
  std::size_t positionOf(const CatalogItem* item) const noexcept;

  struct FilmTests {
    bool marvel = false;            // the title names a Marvel film
    bool fantasyFranchise = false;  // the title names a fantasy series of films
    bool action = false;            // the category is an action one
    bool fantasy = false;           // the category is a fantasy one, not science fiction
    bool featured = false;          // released in the featured year
  };

  // The number of a key among this list's (see idNumbers), or npos when no listing of the
  // list has it.
  std::size_t idNumberOf(std::string_view id, std::size_t hash) const;
  std::size_t titleNumberOf(std::string_view title, std::size_t hash) const;

  detail::ListingKeys keys;
  // Each listing's id key and title key as a number: the position of the first listing of
  // the list with an equal key. Equal numbers are equal keys, so the rules compare numbers
  // instead of texts.
  std::vector<std::uint32_t> idNumbers, titleNumbers;
  std::vector<std::uint64_t> keyHashes;   // detail::canonicalKeyHash
  std::vector<std::uint32_t> categories;  // detail::categoryNumbers
  std::vector<FilmTests> films;           // all false for items other than films

 private:
  void make();
  void numberIDs();
  void numberTitles();
  void categorize(const std::vector<std::size_t>& nameHashes);

  ViewTable<std::uint32_t> idTable_{0}, titleTable_{0};

  Catalog held_;
  const std::vector<CatalogItem>* list_;
};

namespace detail {

// The facts of the lists a build's items point into, each found by the item's address.
class FactSource {
 public:
  FactSource() = default;
  // Facts of other lists than the build's are never found; null ones are skipped.
  void add(const ListingFacts* facts);

  struct Found {
    const ListingFacts* facts = nullptr;  // null when no facts hold the item
    std::size_t position = 0;
  };
  Found find(const CatalogItem* item) const noexcept;

 private:
  std::vector<const ListingFacts*> facts_;
};

}  // namespace detail
}  // namespace velmora::Discovery
