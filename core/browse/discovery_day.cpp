// The daily machinery of the discovery screens and their hero.

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "core/async/parallel_for.h"
#include "core/browse/discovery.h"
#include "core/browse/discovery_rules.h"
#include "core/browse/listing_facts.h"
#include "core/browse/turkish_letters.h"
#include "core/text/icu_support.h"
#include "core/text/unicode.h"
#include "core/text/view_table.h"

namespace velmora::Discovery {

namespace detail {

Refs refsOf(const std::vector<CatalogItem>& items) {
  Refs refs;
  refs.reserve(items.size());
  for (const CatalogItem& item : items) refs.push_back(&item);
  return refs;
}

std::vector<CatalogItem> copiesOf(const Refs& refs) {
  // A shelf may hold most of a catalogue (the series' other picks): each copy is a handful of
  // texts to allocate, so a long list is copied on all cores (a short one stays on this thread).
  std::vector<CatalogItem> items(refs.size());
  parallelFor(refs.size(), [&](std::size_t i) { items[i] = *refs[i]; });
  return items;
}

void DailyHasher::update(std::string_view utf8) noexcept {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      updateUnit(byte);
      ++i;
      continue;
    }
    const UChar32 c = text::nextScalar(utf8, i);
    if (c > 0xFFFF) {
      updateUnit(static_cast<char16_t>(U16_LEAD(c)));
      updateUnit(static_cast<char16_t>(U16_TRAIL(c)));
    } else {
      updateUnit(static_cast<char16_t>(c));
    }
  }
}

std::uint32_t DailyHasher::finish() const noexcept {
  std::uint32_t h = h_;
  h ^= h >> 16;
  h *= 2246822507u;
  h ^= h >> 13;
  return h;
}

std::string canonical(std::string_view utf8) {
  if (text::isASCII(utf8)) return std::string(utf8);
  return text::nfc(utf8);
}

namespace {

constexpr std::string_view kOtherCategory = "Diğer";

std::string_view categoryNameView(const CatalogItem& item) noexcept {
  return item.categoryName.empty() ? kOtherCategory : std::string_view(item.categoryName);
}

// Canonical form without a copy for the common ASCII case.
struct CanonicalText {
  explicit CanonicalText(std::string_view text)
      : owned(text::isASCII(text) ? std::string() : text::nfc(text)),
        view(text::isASCII(text) ? text : std::string_view(owned)) {}
  std::string owned;
  std::string_view view;
};

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept {
    return std::hash<std::string_view>{}(text);
  }
};

bool canonicalLess(std::string_view a, std::string_view b) {
  if (text::isASCII(a) && text::isASCII(b)) return a < b;
  return canonical(a) < canonical(b);
}

// A hasher that has already taken the seed and the U+0000 after it.
DailyHasher seeded(std::string_view seed) {
  DailyHasher hasher;
  hasher.update(seed);
  hasher.updateUnit(0);
  return hasher;
}

std::uint32_t groupScore(const DailyHasher& seededHasher, std::string_view name) {
  DailyHasher hasher = seededHasher;
  hasher.update("group");
  hasher.updateUnit(0);
  hasher.update(name);
  return hasher.finish();
}

// Category groups of a list in order of first appearance, each in list order.
struct Grouped {
  struct Group {
    std::string name;
    std::string key;
    Refs items;
  };
  std::vector<Group> groups;
};

Grouped groupByCategory(const Refs& items) {
  Grouped grouped;
  // Lookup only; the order is the list's.
  std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> index;
  // Neighbours often share their category name: the same bytes are the same group.
  std::string_view lastName;
  std::size_t lastGroup = 0;
  for (const CatalogItem* item : items) {
    const std::string_view name = categoryNameView(*item);
    if (grouped.groups.empty() || name != lastName) {
      const CanonicalText key(name);
      auto found = index.find(key.view);
      if (found == index.end()) {
        found = index.emplace(std::string(key.view), grouped.groups.size()).first;
        grouped.groups.push_back({std::string(name), std::string(key.view), {}});
      }
      lastName = name;
      lastGroup = found->second;
    }
    grouped.groups[lastGroup].items.push_back(item);
  }
  return grouped;
}

// Indices of the groups in daily group order.
std::vector<std::size_t> dailyGroupIndices(const std::vector<Grouped::Group>& groups,
                                           std::string_view seed) {
  const DailyHasher hasher = seeded(seed);
  std::vector<std::uint32_t> scores;
  scores.reserve(groups.size());
  for (const auto& group : groups) scores.push_back(groupScore(hasher, group.name));
  std::vector<std::size_t> order(groups.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (scores[a] != scores[b]) return scores[a] < scores[b];
    return groups[a].key < groups[b].key;
  });
  return order;
}

std::size_t heroLimit(std::size_t n) {
  return n < 3 ? 1 : std::min<std::size_t>(n / 3, 5);
}

}  // namespace

namespace {

// Positions of the items in daily order.
std::vector<std::uint32_t> dailyPositions(const Refs& items, std::string_view seed) {
  const DailyHasher prefix = seeded(seed);
  struct Scored {
    std::uint32_t score;
    std::uint32_t position;
  };
  std::vector<Scored> scored;
  scored.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const CatalogItem* item = items[i];
    DailyHasher hasher = prefix;
    hasher.update(rawValue(item->kind));
    hasher.updateUnit(u':');
    hasher.update(item->id);
    scored.push_back({hasher.finish(), static_cast<std::uint32_t>(i)});
  }
  // A stable sort by score alone, in three passes of 11 bits, then each run of equal scores
  // (rare) sorted stably by the tie-break keys: together a stable sort by score and keys.
  std::vector<Scored> buffer(scored.size());
  for (unsigned shift : {0u, 11u, 22u}) {
    std::array<std::uint32_t, 2049> starts{};
    for (const Scored& entry : scored) ++starts[((entry.score >> shift) & 2047u) + 1];
    for (std::size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
    for (const Scored& entry : scored) buffer[starts[(entry.score >> shift) & 2047u]++] = entry;
    scored.swap(buffer);
  }
  const auto tieBreak = [&](const Scored& a, const Scored& b) {
    const CatalogItem& itemA = *items[a.position];
    const CatalogItem& itemB = *items[b.position];
    // Equal scores mostly come from one id listed twice: equal bytes are equal id keys.
    if (itemA.kind != itemB.kind || itemA.id != itemB.id) {
      const std::string idA = idKey(itemA), idB = idKey(itemB);
      if (canonicalLess(idA, idB)) return true;
      if (canonicalLess(idB, idA)) return false;
    }
    const std::string_view nameA = categoryNameView(itemA), nameB = categoryNameView(itemB);
    if (canonicalLess(nameA, nameB)) return true;
    if (canonicalLess(nameB, nameA)) return false;
    return titleKey(itemA) < titleKey(itemB);
  };
  for (auto run = scored.begin(); run != scored.end();) {
    auto end = run + 1;
    while (end != scored.end() && end->score == run->score) ++end;
    if (end - run > 1) std::stable_sort(run, end, tieBreak);
    run = end;
  }
  std::vector<std::uint32_t> positions;
  positions.reserve(scored.size());
  for (const Scored& entry : scored) positions.push_back(entry.position);
  return positions;
}

// 64-bit FNV-1a, fed in pieces.
struct PieceHash {
  std::uint64_t h = 14695981039346656037ull;
  void update(std::string_view bytes) noexcept {
    for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
};

}  // namespace

// An ASCII key is its own canonical form, so it is hashed in its pieces without being built.
std::uint64_t canonicalKeyHash(const CatalogItem& item) {
  PieceHash hash;
  if (text::isASCII(item.seriesID) && text::isASCII(item.id)) {
    hash.update(rawValue(item.kind));
    hash.update(":");
    hash.update(item.seriesID);
    hash.update(":");
    hash.update(item.id);
  } else {
    hash.update(canonical(item.key()));
  }
  return hash.h;
}

std::vector<std::uint32_t> categoryNumbers(const Refs& items) {
  std::vector<std::uint32_t> numbers(items.size());
  std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> index;
  std::string_view lastName;
  std::uint32_t lastNumber = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string_view name = categoryNameView(*items[i]);
    // Neighbours often share their category name: the same bytes are the same category.
    if (i == 0 || name != lastName) {
      const CanonicalText key(name);
      auto found = index.find(key.view);
      if (found == index.end()) {
        found =
            index.emplace(std::string(key.view), static_cast<std::uint32_t>(index.size())).first;
      }
      lastName = name;
      lastNumber = found->second;
    }
    numbers[i] = lastNumber;
  }
  return numbers;
}

namespace {

// The facts of every item, when one list's facts hold them all.
const ListingFacts* factsOfAll(const Refs& items, const FactSource* source) {
  if (!source || items.empty()) return nullptr;
  const ListingFacts* facts = source->find(items.front()).facts;
  if (!facts) return nullptr;
  for (const CatalogItem* item : items) {
    if (facts->positionOf(item) == static_cast<std::size_t>(-1)) return nullptr;
  }
  return facts;
}

}  // namespace

Refs dailyOrder(Refs items, std::string_view seed) {
  const std::vector<std::uint32_t> positions = dailyPositions(items, seed);
  Refs ordered;
  ordered.reserve(items.size());
  for (std::uint32_t position : positions) ordered.push_back(items[position]);
  return ordered;
}

Refs dailyMix(const Refs& items, std::string_view seed, const FactSource* source) {
  // Each item's category number and key hash, by position: the steps in daily order then read
  // these instead of reaching into items scattered in memory. Taken from the list's facts
  // when one list's facts hold every item (the numbers of two lists are not comparable).
  std::vector<std::uint32_t> categoryOf;
  std::vector<std::uint64_t> keyHashes(items.size());
  if (const ListingFacts* facts = factsOfAll(items, source)) {
    categoryOf.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::size_t position = facts->positionOf(items[i]);
      categoryOf[i] = facts->categories[position];
      keyHashes[i] = facts->keyHashes[position];
    }
  } else {
    categoryOf = categoryNumbers(items);
    for (std::size_t i = 0; i < items.size(); ++i) keyHashes[i] = canonicalKeyHash(*items[i]);
  }
  const std::vector<std::uint32_t> ordered = dailyPositions(items, seed);

  constexpr std::size_t spread = 12;
  constexpr std::size_t runCategories = 4, runLength = 12;
  // Groups in order of first appearance in daily order, named by their first item. The round
  // robin and the runs take at most spread + runLength items of a group: only those are kept.
  constexpr std::size_t kept = spread + runLength;
  std::vector<Grouped::Group> groups;
  {
    std::vector<std::uint32_t> groupOfCategory;
    for (std::uint32_t position : ordered) {
      const std::uint32_t category = categoryOf[position];
      if (category >= groupOfCategory.size()) groupOfCategory.resize(category + 1, UINT32_MAX);
      std::uint32_t& g = groupOfCategory[category];
      if (g == UINT32_MAX) {
        const std::string_view name = categoryNameView(*items[position]);
        g = static_cast<std::uint32_t>(groups.size());
        groups.push_back({std::string(name), canonical(name), {}});
      }
      Refs& members = groups[g].items;
      if (members.size() < kept) members.push_back(items[position]);
    }
  }
  const std::vector<std::size_t> names = dailyGroupIndices(groups, seed);
  std::vector<std::size_t> cursors(groups.size(), 0);

  Refs result;
  result.reserve(ordered.size());
  // Round robin over the categories until twelve items (or all of them) are out.
  const std::size_t target = std::min(ordered.size(), spread);
  bool appended = true;
  while (result.size() < target && appended) {
    appended = false;
    for (std::size_t g : names) {
      if (result.size() >= spread) break;
      const Refs& members = groups[g].items;
      if (cursors[g] < members.size()) {
        result.push_back(members[cursors[g]++]);
        appended = true;
      }
    }
  }
  // Runs of up to twelve from the first four categories.
  for (std::size_t n = 0; n < std::min(runCategories, names.size()); ++n) {
    const std::size_t g = names[n];
    const Refs& members = groups[g].items;
    const std::size_t end = std::min(cursors[g] + runLength, members.size());
    for (; cursors[g] < end; ++cursors[g]) result.push_back(members[cursors[g]]);
  }
  // The rest in daily order. Items are matched by key with multiplicity, so that a key that
  // occurs twice is handed out exactly twice. Only an item whose key hash is a taken key's
  // can match: the key itself is built for those alone.
  std::unordered_map<std::string, std::size_t> taken;
  for (const CatalogItem* item : result) ++taken[canonical(item->key())];
  std::vector<std::uint64_t> takenHashes;
  for (const CatalogItem* item : result) takenHashes.push_back(canonicalKeyHash(*item));
  std::sort(takenHashes.begin(), takenHashes.end());
  for (std::uint32_t position : ordered) {
    const CatalogItem* item = items[position];
    if (!taken.empty() &&
        std::binary_search(takenHashes.begin(), takenHashes.end(), keyHashes[position])) {
      auto found = taken.find(canonical(item->key()));
      if (found != taken.end()) {
        if (--found->second == 0) taken.erase(found);
        continue;
      }
    }
    result.push_back(item);
  }
  return result;
}

namespace {

// The keys of some items, by the items' order: those the facts hold read from them, the others
// made here (on all cores for many).
class KeysOf {
 public:
  KeysOf(const Refs& items, const FactSource* source) : made_(0) {
    where_.resize(items.size());
    Refs missing;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const FactSource::Found found = source ? source->find(items[i]) : FactSource::Found{};
      if (found.facts) {
        where_[i] = {&found.facts->keys, found.position};
      } else {
        where_[i] = {nullptr, missing.size()};
        missing.push_back(items[i]);
      }
    }
    made_ = ListingKeys(missing.size());
    parallelFor(missing.size(), [&](std::size_t i) { made_.make(i, *missing[i]); });
    for (auto& [keys, position] : where_) {
      if (!keys) keys = &made_;
    }
  }

  std::string_view id(std::size_t i) const { return where_[i].first->ids[where_[i].second]; }
  std::size_t idHash(std::size_t i) const { return where_[i].first->idHashes[where_[i].second]; }
  std::string_view title(std::size_t i) const { return where_[i].first->titles[where_[i].second]; }
  std::size_t titleHash(std::size_t i) const {
    return where_[i].first->titleHashes[where_[i].second];
  }

 private:
  ListingKeys made_;
  std::vector<std::pair<const ListingKeys*, std::size_t>> where_;
};

// Whether each listed item is a pick: no excluded item or earlier pick shares its id key or
// title key. By the key numbers of the list's facts when they hold every listed item.
std::vector<char> picksByNumbers(const ListingFacts& facts, const Refs& listed,
                                 const Refs& excluding) {
  const std::size_t size = facts.keys.ids.size();
  std::vector<char> seenIDs(size, 0), seenTitles(size, 0);
  // An excluded item of another list counts through the keys it shares with this one; a key
  // no listing here has can never turn a listed item away.
  for (const CatalogItem* item : excluding) {
    if (const std::size_t position = facts.positionOf(item);
        position != static_cast<std::size_t>(-1)) {
      seenIDs[facts.idNumbers[position]] = 1;
      seenTitles[facts.titleNumbers[position]] = 1;
      continue;
    }
    ListingKeys keys(1);
    keys.make(0, *item);
    const std::size_t id = facts.idNumberOf(keys.ids[0], keys.idHashes[0]);
    const std::size_t title = facts.titleNumberOf(keys.titles[0], keys.titleHashes[0]);
    if (id != static_cast<std::size_t>(-1)) seenIDs[id] = 1;
    if (title != static_cast<std::size_t>(-1)) seenTitles[title] = 1;
  }
  std::vector<char> picks(listed.size(), 0);
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const std::size_t position = facts.positionOf(listed[i]);
    char& id = seenIDs[facts.idNumbers[position]];
    char& title = seenTitles[facts.titleNumbers[position]];
    if (id || title) continue;
    id = title = 1;
    picks[i] = 1;
  }
  return picks;
}

std::vector<char> picksByKeys(const Refs& listed, const Refs& excluding, const FactSource* source) {
  // The keys are pure and cost ICU work per title: taken from the facts or made first, so the
  // pass in order only looks them up.
  const KeysOf keys(listed, source), excluded(excluding, source);
  // Membership only.
  ViewTable<char> seenIDs(excluding.size() + listed.size());
  ViewTable<char> seenTitles(excluding.size() + listed.size());
  for (std::size_t i = 0; i < excluding.size(); ++i) {
    seenIDs.tryEmplace(excluded.id(i), excluded.idHash(i), 0);
    seenTitles.tryEmplace(excluded.title(i), excluded.titleHash(i), 0);
  }
  std::vector<char> picks(listed.size(), 0);
  for (std::size_t i = 0; i < listed.size(); ++i) {
    if (seenIDs.find(keys.id(i), keys.idHash(i)) ||
        seenTitles.find(keys.title(i), keys.titleHash(i))) {
      continue;
    }
    seenIDs.tryEmplace(keys.id(i), keys.idHash(i), 0);
    seenTitles.tryEmplace(keys.title(i), keys.titleHash(i), 0);
    picks[i] = 1;
  }
  return picks;
}

}  // namespace

SplitRefs shelfSplit(const Refs& items, MediaKind kind, const Refs& excluding,
                     const FactSource* source) {
  Refs listed;
  for (const CatalogItem* item : items) {
    if (item->kind == kind) listed.push_back(item);
  }
  const ListingFacts* facts = factsOfAll(listed, source);
  const std::vector<char> picked =
      facts ? picksByNumbers(*facts, listed, excluding) : picksByKeys(listed, excluding, source);
  SplitRefs split;
  std::size_t picks = 0;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    if (!picked[i]) continue;
    const CatalogItem* item = listed[i];
    if (picks++ < splitLeadCapacity) {
      split.lead.push_back(item);
      continue;
    }
    const std::string_view name = categoryNameView(*item);
    const CanonicalText key(name);
    auto group = std::find_if(split.groups.begin(), split.groups.end(),
                              [&](const SplitRefs::Group& g) { return g.key == key.view; });
    if (group != split.groups.end()) {
      if (group->items.size() < splitGroupCapacity) {
        group->items.push_back(item);
      } else {
        split.rest.push_back(item);
      }
    } else if (split.groups.size() < splitGroupLimit) {
      split.groups.push_back({std::string(name), std::string(key.view), {item}});
    } else {
      split.rest.push_back(item);
    }
  }
  return split;
}

Refs joinedSplit(const SplitRefs& split) {
  Refs joined = split.lead;
  for (const auto& group : split.groups) {
    joined.insert(joined.end(), group.items.begin(), group.items.end());
  }
  joined.insert(joined.end(), split.rest.begin(), split.rest.end());
  return joined;
}

Refs homeCandidates(const Refs& items, std::string_view seed, const FactSource* source) {
  Refs candidates;
  for (MediaKind kind : {MediaKind::movie, MediaKind::series}) {
    Refs featured;
    for (const CatalogItem* item : items) {
      if (item->kind == kind && item->releaseYear == featuredYear) featured.push_back(item);
    }
    const Refs part = joinedSplit(shelfSplit(dailyMix(featured, seed, source), kind, {}, source));
    candidates.insert(candidates.end(), part.begin(), part.end());
  }
  return candidates;
}

Refs homeHero(const Refs& candidates, std::string_view seed) {
  const std::size_t limit = heroLimit(candidates.size());
  std::unordered_set<std::string> seenIDs, seenTitles;
  Refs hero;
  for (const CatalogItem* item : dailyOrder(candidates, seed)) {
    if (item->artworkURL.empty()) continue;
    if (hero.size() >= limit) break;
    // The id key is recorded even when the title key then turns the item away.
    if (!seenIDs.insert(canonical(idKey(*item))).second) continue;
    if (!seenTitles.insert(titleKey(*item)).second) continue;
    hero.push_back(item);
  }
  return hero;
}

ListingKeys::ListingKeys(std::size_t count)
    : ids(count), titles(count), idHashes(count), titleHashes(count), artwork(count) {}

void ListingKeys::make(std::size_t i, const CatalogItem& item) {
  ids[i] = idKey(item);
  if (!text::isASCII(ids[i])) ids[i] = text::nfc(ids[i]);
  titles[i] = titleKey(item);
  idHashes[i] = std::hash<std::string_view>{}(ids[i]);
  titleHashes[i] = std::hash<std::string_view>{}(titles[i]);
  artwork[i] = !item.artworkURL.empty();
}

std::vector<std::size_t> uniquePositions(const ListingKeys& keys) {
  const std::size_t count = keys.ids.size();
  ViewTable<std::size_t> slotOfID(count), slotOfTitle(count);
  std::vector<std::size_t> keptFrom;  // the position of each kept listing
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t* byID = slotOfID.find(keys.ids[i], keys.idHashes[i]);
    std::size_t* byTitle = slotOfTitle.find(keys.titles[i], keys.titleHashes[i]);
    std::size_t slot;
    if (byID) {
      slot = *byID;
    } else if (byTitle) {
      slot = *byTitle;
    } else {
      slot = keptFrom.size();
      keptFrom.push_back(i);
    }
    // A later listing with artwork stands in for an earlier one without, in its place.
    if (!keys.artwork[keptFrom[slot]] && keys.artwork[i]) keptFrom[slot] = i;
    if (byID) {
      *byID = slot;
    } else {
      slotOfID.tryEmplace(keys.ids[i], keys.idHashes[i], slot);
    }
    if (byTitle) {
      *byTitle = slot;
    } else {
      slotOfTitle.tryEmplace(keys.titles[i], keys.titleHashes[i], slot);
    }
  }
  return keptFrom;
}

std::vector<std::size_t> uniquePositions(const ListingFacts& facts,
                                         const std::vector<std::uint32_t>& at) {
  // The same steps over key numbers: a slot per number instead of a table of texts.
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  const std::size_t size = facts.keys.ids.size();
  std::vector<std::size_t> slotOfID(size, none), slotOfTitle(size, none);
  std::vector<std::size_t> keptFrom;  // the position in `at` of each kept listing
  const auto artwork = [&](std::size_t i) { return facts.keys.artwork[at[i]] != 0; };
  for (std::size_t i = 0; i < at.size(); ++i) {
    std::size_t& byID = slotOfID[facts.idNumbers[at[i]]];
    std::size_t& byTitle = slotOfTitle[facts.titleNumbers[at[i]]];
    std::size_t slot;
    if (byID != none) {
      slot = byID;
    } else if (byTitle != none) {
      slot = byTitle;
    } else {
      slot = keptFrom.size();
      keptFrom.push_back(i);
    }
    if (!artwork(keptFrom[slot]) && artwork(i)) keptFrom[slot] = i;
    byID = slot;
    byTitle = slot;
  }
  return keptFrom;
}

Refs moviesOf(const Refs& items) {
  Refs movies;
  for (const CatalogItem* item : items) {
    if (item->kind == MediaKind::movie) movies.push_back(item);
  }
  return movies;
}

Refs uniqueMovies(const Refs& items, std::string_view seed) {
  // The keys are pure and cost ICU work per title: made on all cores first, with their hashes
  // and the artwork test, so the pass in order touches no item it does not keep.
  const Refs mixed = dailyMix(moviesOf(items), seed);
  ListingKeys keys(mixed.size());
  parallelFor(mixed.size(), [&](std::size_t i) { keys.make(i, *mixed[i]); });
  Refs result;
  for (std::size_t position : uniquePositions(keys)) result.push_back(mixed[position]);
  return result;
}

Refs movieHero(const Refs& movies) {
  Refs featured;
  for (const CatalogItem* item : movies) {
    if (item->releaseYear == featuredYear) featured.push_back(item);
  }
  return featuredMovieHero(featured);
}

Refs featuredMovieHero(const Refs& featured) {
  const std::size_t limit = heroLimit(featured.size());
  Refs hero;
  for (const CatalogItem* item : featured) {
    if (hero.size() >= limit) break;
    if (!item->artworkURL.empty()) hero.push_back(item);
  }
  return hero;
}

Refs artworkFirst(const Refs& items, std::size_t limit) {
  Refs result;
  result.reserve(std::min(limit, items.size()));
  for (const CatalogItem* item : items) {
    if (result.size() >= limit) return result;
    if (!item->artworkURL.empty()) result.push_back(item);
  }
  for (const CatalogItem* item : items) {
    if (result.size() >= limit) return result;
    if (item->artworkURL.empty()) result.push_back(item);
  }
  return result;
}

}  // namespace detail

namespace {

// Civil date of a Unix time in UTC, for a process that has no ICU calendar data at all.
std::string utcDayKey(double unixSeconds) {
  using namespace std::chrono;
  const year_month_day date(floor<days>(sys_time<duration<double>>(duration<double>(unixSeconds))));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return buffer;
}

}  // namespace

std::string dayKey(Date day) {
  // A clock that reads NaN or infinity would give ICU nonsense years: take the reference date.
  const double unixSeconds = unixSecondsFromDate(std::isfinite(day) ? day : 0.0);
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat format(icu::UnicodeString(u"yyyy-MM-dd"), icu::Locale("en_US_POSIX"),
                               status);
  if (U_FAILURE(status)) return utcDayKey(unixSeconds);
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone("Europe/Istanbul"));
  // An unknown zone leaves the formatter on the system's zone.
  if (zone && *zone != icu::TimeZone::getUnknown()) format.setTimeZone(*zone);
  icu::UnicodeString formatted;
  format.format(unixSeconds * 1000.0, formatted);
  std::string key;
  text::appendUTF8(key, formatted);
  return key;
}

std::uint32_t dailyHash(std::string_view utf8) {
  detail::DailyHasher hasher;
  hasher.update(utf8);
  return hasher.finish();
}

std::string idKey(const CatalogItem& item) {
  std::string key(rawValue(item.kind));
  key += ':';
  key += item.id;
  return key;
}

namespace detail {

std::string titleKeyUnicode(const CatalogItem& item) {
  std::string key(rawValue(item.kind));
  key += ':';
  std::string joined;
  const std::string composed = text::nfkc(item.title);
  for (std::string_view piece : text::whitespaceSeparated(composed)) {
    if (!joined.empty()) joined += ' ';
    joined += piece;
  }
  icu::UnicodeString lower;
  text::assignUTF8(lower, joined);
  lower.toLower(icu::Locale::getRoot());
  std::string folded;
  text::appendUTF8(folded, lower);
  key += text::nfc(folded);
  return key;
}

}  // namespace detail

std::string titleKey(const CatalogItem& item) {
  std::string key(rawValue(item.kind));
  key += ':';
  const std::size_t prefix = key.size();
  const std::string_view title = item.title;
  key.reserve(prefix + title.size());  // about as long as the title
  // By hand for ASCII and the Turkish letters (see TurkishLetter): NFKC leaves them alone and
  // the white space among them is exactly these six ASCII characters.
  bool pending = false;
  for (std::size_t i = 0; i < title.size();) {
    const char c = title[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      const detail::TurkishLetter* letter = detail::turkishLetterAt(title, i);
      if (!letter) return detail::titleKeyUnicode(item);
      if (pending) key += ' ';
      pending = false;
      key += letter->lower;
      i += letter->utf8.size();
      continue;
    }
    ++i;
    if (c == ' ' || (c >= '\t' && c <= '\r')) {
      pending = key.size() > prefix;
      continue;
    }
    if (pending) key += ' ';
    pending = false;
    key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return key;
}

std::string categoryName(const CatalogItem& item) {
  return std::string(detail::categoryNameView(item));
}

std::vector<CatalogItem> dailyOrder(const std::vector<CatalogItem>& items, std::string_view seed) {
  return detail::copiesOf(detail::dailyOrder(detail::refsOf(items), seed));
}

CategoryGroups categoryGroups(const std::vector<CatalogItem>& items) {
  CategoryGroups groups;
  detail::Grouped grouped = detail::groupByCategory(detail::refsOf(items));
  for (auto& group : grouped.groups) {
    groups.emplace(std::move(group.name), detail::copiesOf(group.items));
  }
  return groups;
}

std::vector<std::string> dailyGroupOrder(std::vector<std::string> names, std::string_view seed) {
  const detail::DailyHasher hasher = detail::seeded(seed);
  std::vector<std::pair<std::uint32_t, std::string>> scored;
  scored.reserve(names.size());
  for (std::string& name : names) {
    scored.emplace_back(detail::groupScore(hasher, name), std::move(name));
  }
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return detail::canonicalLess(a.second, b.second);
  });
  names.clear();
  for (auto& entry : scored) names.push_back(std::move(entry.second));
  return names;
}

std::vector<CatalogItem> dailyMix(const std::vector<CatalogItem>& items, std::string_view seed) {
  return detail::copiesOf(detail::dailyMix(detail::refsOf(items), seed));
}

ShelfSplit shelfSplit(const std::vector<CatalogItem>& items, MediaKind kind,
                      const std::vector<CatalogItem>& excluding) {
  const detail::SplitRefs refs =
      detail::shelfSplit(detail::refsOf(items), kind, detail::refsOf(excluding));
  ShelfSplit split;
  split.lead = detail::copiesOf(refs.lead);
  for (const auto& group : refs.groups) {
    split.groups.push_back({group.name, detail::copiesOf(group.items)});
  }
  split.rest = detail::copiesOf(refs.rest);
  return split;
}

std::vector<CatalogItem> joinedSplit(const ShelfSplit& split) {
  std::vector<CatalogItem> joined = split.lead;
  for (const ShelfGroup& group : split.groups) {
    joined.insert(joined.end(), group.items.begin(), group.items.end());
  }
  joined.insert(joined.end(), split.rest.begin(), split.rest.end());
  return joined;
}

std::vector<CatalogItem> homeCandidates(const std::vector<CatalogItem>& items,
                                        std::string_view seed) {
  return detail::copiesOf(detail::homeCandidates(detail::refsOf(items), seed));
}

std::vector<CatalogItem> homeHero(const std::vector<CatalogItem>& candidates,
                                  std::string_view seed) {
  return detail::copiesOf(detail::homeHero(detail::refsOf(candidates), seed));
}

std::vector<CatalogItem> uniqueMovies(const std::vector<CatalogItem>& items,
                                      std::string_view seed) {
  return detail::copiesOf(detail::uniqueMovies(detail::refsOf(items), seed));
}

std::vector<CatalogItem> movieHero(const std::vector<CatalogItem>& movies) {
  return detail::copiesOf(detail::movieHero(detail::refsOf(movies)));
}

std::vector<CatalogItem> artworkFirst(const std::vector<CatalogItem>& items, std::size_t limit) {
  return detail::copiesOf(detail::artworkFirst(detail::refsOf(items), limit));
}

std::vector<CatalogItem> hero(const std::vector<CatalogItem>& items, Date day) {
  const std::string seed = dayKey(day);
  const detail::Refs refs = detail::refsOf(items);
  const bool allMovies =
      !items.empty() && std::all_of(items.begin(), items.end(), [](const CatalogItem& item) {
        return item.kind == MediaKind::movie;
      });
  if (allMovies) return detail::copiesOf(detail::movieHero(detail::uniqueMovies(refs, seed)));
  return detail::copiesOf(detail::homeHero(detail::homeCandidates(refs, seed), seed));
}

}  // namespace velmora::Discovery
