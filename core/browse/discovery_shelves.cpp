// The shelves of each browse tab, on top of the daily machinery.

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/async/parallel_for.h"
#include "core/browse/browse_patterns.h"
#include "core/browse/discovery.h"
#include "core/browse/discovery_rules.h"
#include "core/browse/turkish_letters.h"
#include "core/browse/word_alternatives.h"
#include "core/lineup/live_lineup.h"
#include "core/text/folding.h"
#include "core/text/regex_cache.h"
#include "core/text/unicode.h"

namespace velmora::Discovery {

namespace {

using detail::Refs;

constexpr std::size_t homeLiveCount = 12;

std::string featuredTitle(std::string_view suffix) {
  return std::to_string(featuredYear) + std::string(suffix);
}

void appendShelf(std::vector<Shelf>& shelves, std::string id, std::string title,
                 const Refs& items) {
  if (items.empty()) return;
  shelves.push_back(Shelf{std::move(id), std::move(title), detail::copiesOf(items)});
}

std::optional<Shelf> makeShelfOf(std::string id, std::string title, const Refs& candidates,
                                 std::set<std::string>& used) {
  const Refs ranked = detail::artworkFirst(candidates, candidates.size());
  Refs chosen;
  for (const CatalogItem* item : ranked) {
    if (chosen.size() == shelfCapacity) break;  // the rest would be cut off below
    if (!used.contains(idKey(*item))) chosen.push_back(item);
  }
  // Every candidate was shown already: show them again rather than nothing.
  if (chosen.empty()) chosen = ranked;
  if (chosen.size() > shelfCapacity) chosen.resize(shelfCapacity);
  if (chosen.empty()) return std::nullopt;
  for (const CatalogItem* item : chosen) used.insert(idKey(*item));
  return Shelf{std::move(id), std::move(title), detail::copiesOf(chosen)};
}

// Live items of the input in line-up order, copied once.
std::vector<CatalogItem> liveInLineupOrder(const Refs& items) {
  std::vector<CatalogItem> live;
  for (const CatalogItem* item : items) {
    if (item->kind == MediaKind::live) live.push_back(*item);
  }
  return LiveLineup::order(std::move(live));
}

std::vector<CatalogItem> liveInLineupOrder(const std::vector<CatalogItem>& items) {
  return liveInLineupOrder(detail::refsOf(items));
}

Presentation homePresentationOf(const Refs& refs, std::string_view seed) {
  const Refs candidates = detail::homeCandidates(refs, seed);
  const Refs hero = detail::homeHero(candidates, seed);
  Presentation result;
  result.hero = detail::copiesOf(hero);
  const auto featuredShelf = [&](MediaKind kind) {
    return detail::artworkFirst(detail::joinedSplit(detail::shelfSplit(candidates, kind, hero)),
                                shelfCapacity);
  };
  appendShelf(result.shelves, "home-movies", featuredTitle(" Filmleri"),
              featuredShelf(MediaKind::movie));
  appendShelf(result.shelves, "home-series", featuredTitle(" Dizileri"),
              featuredShelf(MediaKind::series));
  std::vector<CatalogItem> live = liveInLineupOrder(refs);
  if (live.size() > homeLiveCount) live.resize(homeLiveCount);
  if (!live.empty()) result.shelves.push_back(Shelf{"home-live", "Canlı TV", std::move(live)});
  return result;
}

// The browse patterns with their scans, made once (see WordAlternatives).
const WordAlternatives* scanOf(std::string_view pattern) {
  static const auto scans = [] {
    std::vector<std::pair<std::string_view, std::optional<WordAlternatives>>> all;
    for (std::string_view p : BrowsePatterns::all) all.emplace_back(p, WordAlternatives::of(p));
    return all;
  }();
  for (const auto& [p, scan] : scans) {
    if (p == pattern) return scan ? &*scan : nullptr;
  }
  return nullptr;
}

bool matches(std::string_view folded, std::string_view pattern) {
  if (folded.empty()) return false;
  if (const WordAlternatives* scan = scanOf(pattern)) {
    if (std::optional<bool> found = scan->foundIn(folded)) return *found;
  }
  return regexSearch(folded, pattern);
}

Presentation moviePresentation(const std::vector<CatalogItem>& items, std::string_view seed) {
  const Refs unique = detail::uniqueMovies(detail::refsOf(items), seed);
  const Refs hero = detail::movieHero(unique);
  std::set<std::string> used;
  for (const CatalogItem* item : hero) used.insert(idKey(*item));

  // A catalogue has few category names: their tests are made once per name.
  struct CategoryTests {
    bool action = false;
    bool fantasy = false;  // a fantasy category that is not science fiction
  };
  std::unordered_map<std::string, CategoryTests> categoryTests;  // lookup only
  Refs featured, marvel, action, fantasy;
  // The title tests are pure and cost ICU folding per title: made on all cores first.
  struct TitleTests {
    bool marvel = false;
    bool fantasyFranchise = false;
  };
  std::vector<TitleTests> titleTests(unique.size());
  parallelFor(unique.size(), [&](std::size_t i) {
    const std::string title = foldedWords(unique[i]->title);
    titleTests[i] = {matches(title, BrowsePatterns::marvel),
                     matches(title, BrowsePatterns::fantasyFranchise)};
  });
  for (std::size_t i = 0; i < unique.size(); ++i) {
    const CatalogItem* item = unique[i];
    if (item->releaseYear == featuredYear) featured.push_back(item);
    if (titleTests[i].marvel) marvel.push_back(item);
    // The raw category name: an item without one is in no themed category.
    auto tests = categoryTests.find(item->categoryName);
    if (tests == categoryTests.end()) {
      const std::string category = foldedWords(item->categoryName);
      tests = categoryTests
                  .emplace(item->categoryName,
                           CategoryTests{matches(category, BrowsePatterns::action),
                                         matches(category, BrowsePatterns::fantasy) &&
                                             !matches(category, BrowsePatterns::scienceFiction)})
                  .first;
    }
    if (!item->artworkURL.empty() && tests->second.action) action.push_back(item);
    if (tests->second.fantasy || titleTests[i].fantasyFranchise) {
      fantasy.push_back(item);
    }
  }
  Presentation result;
  result.hero = detail::copiesOf(hero);
  struct Row {
    std::string id;
    std::string title;
    const Refs* candidates;
  };
  // In this order: each shelf sees what the hero and the shelves before it used.
  const Row rows[] = {
      {"movies-" + std::to_string(featuredYear), featuredTitle(" Filmleri"), &featured},
      {"movies-marvel", "Çok İzlenenler · Marvel", &marvel},
      {"movies-action", "Aksiyon Filmleri", &action},
      {"movies-fantasy", "Fantastik Filmler", &fantasy},
  };
  for (const Row& row : rows) {
    if (auto shelf = makeShelfOf(row.id, row.title, *row.candidates, used)) {
      result.shelves.push_back(std::move(*shelf));
    }
  }
  return result;
}

Presentation seriesPresentation(const std::vector<CatalogItem>& items, std::string_view seed) {
  Refs series;
  for (const CatalogItem& item : items) {
    if (item.kind == MediaKind::series) series.push_back(&item);
  }
  const detail::SplitRefs split =
      detail::shelfSplit(detail::dailyMix(series, seed), MediaKind::series, {});
  Presentation result;
  appendShelf(result.shelves, "series-primary", "Günün Seçkisi", split.lead);
  for (std::size_t g = 0; g < split.groups.size(); ++g) {
    appendShelf(result.shelves, "series-category-" + std::to_string(g), split.groups[g].name,
                split.groups[g].items);
  }
  appendShelf(result.shelves, "series-other", "Diğer Diziler", split.rest);
  return result;
}

Presentation livePresentation(const std::vector<CatalogItem>& items) {
  std::map<std::string, std::vector<CatalogItem>> byCategory =
      liveByCategory(liveInLineupOrder(items));
  Presentation result;
  for (const std::string& category : LiveLineup::categoryIDs()) {
    auto found = byCategory.find(category);
    if (found == byCategory.end() || found->second.empty()) continue;
    result.shelves.push_back(
        Shelf{"live-" + category, LiveLineup::categoryTitle(category), std::move(found->second)});
  }
  return result;
}

}  // namespace

Presentation presentation(std::optional<MediaKind> kind, const std::vector<CatalogItem>& items,
                          Date day) {
  const std::string seed = dayKey(day);
  if (!kind) return homePresentationOf(detail::refsOf(items), seed);
  switch (*kind) {
    case MediaKind::movie: return moviePresentation(items, seed);
    case MediaKind::series: return seriesPresentation(items, seed);
    case MediaKind::live: return livePresentation(items);
    case MediaKind::episode: return {};
  }
  return {};
}

Presentation homePresentation(const std::vector<const std::vector<CatalogItem>*>& lists, Date day) {
  std::size_t count = 0;
  for (const std::vector<CatalogItem>* list : lists) count += list->size();
  Refs refs;
  refs.reserve(count);
  for (const std::vector<CatalogItem>* list : lists) {
    for (const CatalogItem& item : *list) refs.push_back(&item);
  }
  return homePresentationOf(refs, dayKey(day));
}

std::vector<Shelf> shelves(std::optional<MediaKind> kind, const std::vector<CatalogItem>& items,
                           Date day) {
  return presentation(kind, items, day).shelves;
}

std::optional<Shelf> makeShelf(std::string id, std::string title,
                               const std::vector<CatalogItem>& items, std::set<std::string>& used) {
  return makeShelfOf(std::move(id), std::move(title), detail::refsOf(items), used);
}

std::string foldedWords(std::string_view utf8) {
  // Folded by hand for ASCII and the Turkish letters (see TurkishLetter), each of which folds
  // alone to one ASCII letter; foldText (NFKC, case and diacritic folding, ı as i and lower
  // case) for any other text.
  std::string folded;
  folded.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char c = utf8[i];
    if (static_cast<unsigned char>(c) < 0x80) {
      folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      ++i;
    } else if (const detail::TurkishLetter* letter = detail::turkishLetterAt(utf8, i)) {
      folded += letter->folded;
      i += letter->utf8.size();
    } else {
      folded = foldText(utf8);
      break;
    }
  }
  const std::string spaced = joinWordRuns(folded);  // BrowsePatterns::wordBreak → " "
  return std::string(text::trimmed(spaced));
}

std::map<std::string, std::vector<CatalogItem>> liveByCategory(
    const std::vector<CatalogItem>& items) {
  std::map<std::string, std::vector<CatalogItem>> groups;
  for (const CatalogItem& item : items) {
    groups[LiveLineup::info(item).categoryID].push_back(item);
  }
  return groups;
}

}  // namespace velmora::Discovery
