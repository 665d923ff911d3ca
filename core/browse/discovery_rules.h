#pragma once

// The daily rules over borrowed items: the presentation runs them over catalogues of tens of
// thousands of entries, so they pass pointers into the caller's list and copy items once, at
// the end. Internal to the browse shaping.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/catalog_item.h"
#include "core/model/media_kind.h"

namespace velmora::Discovery {
class ListingFacts;  // listing_facts.h
}

namespace velmora::Discovery::detail {

using Refs = std::vector<const CatalogItem*>;

Refs refsOf(const std::vector<CatalogItem>& items);
std::vector<CatalogItem> copiesOf(const Refs& refs);

// dailyHash in steps, so that the hash of a common seed prefix is computed once.
class DailyHasher {
 public:
  void update(std::string_view utf8) noexcept;
  void updateUnit(char16_t unit) noexcept { h_ = (h_ ^ unit) * 16777619u; }
  std::uint32_t finish() const noexcept;

 private:
  std::uint32_t h_ = 2166136261u;
};

// The NFC form, which is what text equality and the ordinary string order compare.
std::string canonical(std::string_view utf8);

// titleKey by ICU alone, without the letter-by-letter path (tests hold the two together).
std::string titleKeyUnicode(const CatalogItem& item);

struct SplitRefs {
  struct Group {
    std::string name;  // as the first item of the group spells it
    std::string key;   // canonical form of the name: the group's identity
    Refs items;
  };
  Refs lead;
  std::vector<Group> groups;
  Refs rest;
};

class FactSource;

// The rules that tell listings apart or group them take a FactSource: the facts made
// beforehand of the lists the items point into. Items it holds no facts for have theirs made
// on the way; the result is the same either way.
Refs dailyOrder(Refs items, std::string_view seed);
Refs dailyMix(const Refs& items, std::string_view seed, const FactSource* source = nullptr);
SplitRefs shelfSplit(const Refs& items, MediaKind kind, const Refs& excluding,
                     const FactSource* source = nullptr);
Refs joinedSplit(const SplitRefs& split);
Refs homeCandidates(const Refs& items, std::string_view seed, const FactSource* source = nullptr);
Refs homeHero(const Refs& candidates, std::string_view seed);
Refs uniqueMovies(const Refs& items, std::string_view seed);
Refs moviesOf(const Refs& items);

// What uniqueMovies and shelfSplit tell listings apart by, for each item of a list: the
// canonical id key, the title key, their hashes and whether it has artwork. Each entry is made
// alone (on all cores).
struct ListingKeys {
  explicit ListingKeys(std::size_t count);
  void make(std::size_t i, const CatalogItem& item);

  std::vector<std::string> ids, titles;
  std::vector<std::size_t> idHashes, titleHashes;
  std::vector<char> artwork;
};

// The positions of the listings uniqueMovies keeps of films in daily mix with these keys, in
// order. With facts, listing i is the one at position at[i] of their list.
std::vector<std::size_t> uniquePositions(const ListingKeys& keys);
std::vector<std::size_t> uniquePositions(const ListingFacts& facts,
                                         const std::vector<std::uint32_t>& at);

// A hash of the canonical form of the item's key (CatalogItem::key), as the daily mix matches
// items by.
std::uint64_t canonicalKeyHash(const CatalogItem& item);

// For each item, the number of its category (by the canonical form of its category name,
// "Diğer" for none) in order of first appearance.
std::vector<std::uint32_t> categoryNumbers(const Refs& items);
Refs movieHero(const Refs& movies);
// movieHero of the featured-year films alone, in their order.
Refs featuredMovieHero(const Refs& featured);
Refs artworkFirst(const Refs& items, std::size_t limit);

}  // namespace velmora::Discovery::detail
