// The shelves of each browse tab, on top of the daily machinery.

#include <algorithm>
#include <string>
#include <utility>

#include "core/async/cancellation_error.h"
#include "core/browse/discovery.h"
#include "core/browse/discovery_rules.h"
#include "core/browse/listing_facts.h"
#include "core/browse/turkish_letters.h"
#include "core/browse/word_alternatives.h"
#include "core/lineup/live_lineup.h"
#include "core/text/folding.h"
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

HomeFeatured homeFeaturedOf(const Refs& refs, std::string_view seed, const std::stop_token& stop,
                            const detail::FactSource& source) {
  const Refs candidates = detail::homeCandidates(refs, seed, &source);
  throwIfCancelled(stop);
  const Refs hero = detail::homeHero(candidates, seed);
  HomeFeatured result;
  result.hero = detail::copiesOf(hero);
  const auto featuredShelf = [&](MediaKind kind) {
    return detail::artworkFirst(
        detail::joinedSplit(detail::shelfSplit(candidates, kind, hero, &source)), shelfCapacity);
  };
  appendShelf(result.shelves, "home-movies", featuredTitle(" Filmleri"),
              featuredShelf(MediaKind::movie));
  appendShelf(result.shelves, "home-series", featuredTitle(" Dizileri"),
              featuredShelf(MediaKind::series));
  return result;
}

// The home page, its channel shelf given (the first live items in line-up order).
Presentation homePresentationOf(HomeFeatured featured, std::vector<CatalogItem> channels) {
  Presentation result{std::move(featured.hero), std::move(featured.shelves)};
  if (!channels.empty()) {
    result.shelves.push_back(Shelf{"home-live", "Canlı TV", std::move(channels)});
  }
  return result;
}

Refs joinedRefs(const std::vector<const std::vector<CatalogItem>*>& lists) {
  std::size_t count = 0;
  for (const std::vector<CatalogItem>* list : lists) count += list->size();
  Refs refs;
  refs.reserve(count);
  for (const std::vector<CatalogItem>* list : lists) {
    for (const CatalogItem& item : *list) refs.push_back(&item);
  }
  return refs;
}

std::vector<CatalogItem> firstChannels(std::vector<CatalogItem> inLineupOrder) {
  if (inLineupOrder.size() > homeLiveCount) inLineupOrder.resize(homeLiveCount);
  return inLineupOrder;
}

Presentation moviePresentation(const std::vector<CatalogItem>& items, const ListingFacts& facts,
                               std::string_view seed, const std::stop_token& stop) {
  // Each film's keys and themed tests are the list's facts, made once in list order; the
  // steps in daily mix order read them by position.
  detail::FactSource source;
  source.add(&facts);
  const Refs mixed = detail::dailyMix(detail::moviesOf(detail::refsOf(items)), seed, &source);
  throwIfCancelled(stop);
  std::vector<std::uint32_t> at;
  at.reserve(mixed.size());
  for (const CatalogItem* item : mixed) {
    at.push_back(static_cast<std::uint32_t>(item - items.data()));
  }
  const std::vector<std::size_t> kept = detail::uniquePositions(facts, at);
  Refs unique;
  unique.reserve(kept.size());
  for (std::size_t position : kept) unique.push_back(mixed[position]);
  Refs featured, marvel, action, fantasy;
  // By the facts alone: the items themselves lie scattered in this order.
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const CatalogItem* item = unique[k];
    const std::uint32_t position = at[kept[k]];
    const ListingFacts::FilmTests& tests = facts.films[position];
    if (tests.featured) featured.push_back(item);
    if (tests.marvel) marvel.push_back(item);
    if (facts.keys.artwork[position] && tests.action) action.push_back(item);
    if (tests.fantasy || tests.fantasyFranchise) fantasy.push_back(item);
  }
  const Refs hero = detail::featuredMovieHero(featured);
  std::set<std::string> used;
  for (const CatalogItem* item : hero) used.insert(idKey(*item));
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

Presentation seriesPresentation(const std::vector<CatalogItem>& items, std::string_view seed,
                                const std::stop_token& stop, const detail::FactSource& source) {
  Refs series;
  for (const CatalogItem& item : items) {
    if (item.kind == MediaKind::series) series.push_back(&item);
  }
  const Refs mixed = detail::dailyMix(series, seed, &source);
  throwIfCancelled(stop);
  const detail::SplitRefs split = detail::shelfSplit(mixed, MediaKind::series, {}, &source);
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
                          Date day, std::stop_token stop, const ListingFacts* facts) {
  const std::string seed = dayKey(day);
  if (facts && !facts->describe(items)) facts = nullptr;  // another list's
  detail::FactSource source;
  source.add(facts);
  if (!kind) {
    const Refs refs = detail::refsOf(items);
    HomeFeatured featured = homeFeaturedOf(refs, seed, stop, source);
    return homePresentationOf(std::move(featured), firstChannels(liveInLineupOrder(refs)));
  }
  switch (*kind) {
    case MediaKind::movie:
      return facts ? moviePresentation(items, *facts, seed, stop)
                   : moviePresentation(items, ListingFacts(items), seed, stop);
    case MediaKind::series: return seriesPresentation(items, seed, stop, source);
    case MediaKind::live: return livePresentation(items);
    case MediaKind::episode: return {};
  }
  return {};
}

std::vector<CatalogItem> homeChannels(const std::vector<CatalogItem>& items) {
  // Only the first channels are ordered and copied, not the whole line-up.
  std::vector<const CatalogItem*> live;
  live.reserve(items.size());
  for (const CatalogItem& item : items) {
    if (item.kind == MediaKind::live) live.push_back(&item);
  }
  // A list without channels (films, series) gives none, without the line-up's analysers.
  if (live.empty()) return {};
  return LiveLineup::leading(live, homeLiveCount);
}

Presentation homePresentation(const std::vector<const std::vector<CatalogItem>*>& lists, Date day,
                              std::stop_token stop) {
  std::vector<std::vector<CatalogItem>> channels;
  for (const std::vector<CatalogItem>* list : lists) channels.push_back(homeChannels(*list));
  std::vector<const std::vector<CatalogItem>*> parts;
  for (const std::vector<CatalogItem>& part : channels) parts.push_back(&part);
  return homePresentation(lists, parts, day, std::move(stop));
}

Presentation homePresentation(const std::vector<const std::vector<CatalogItem>*>& lists,
                              const std::vector<const std::vector<CatalogItem>*>& channels,
                              Date day, std::stop_token stop) {
  return homePresentation(homeFeatured(lists, day, std::move(stop)), channels);
}

HomeFeatured homeFeatured(const std::vector<const std::vector<CatalogItem>*>& lists, Date day,
                          std::stop_token stop, const std::vector<const ListingFacts*>& facts) {
  detail::FactSource source;
  for (std::size_t i = 0; i < lists.size() && i < facts.size(); ++i) {
    if (facts[i] && facts[i]->describe(*lists[i])) source.add(facts[i]);
  }
  return homeFeaturedOf(joinedRefs(lists), dayKey(day), stop, source);
}

Presentation homePresentation(HomeFeatured featured,
                              const std::vector<const std::vector<CatalogItem>*>& channels) {
  // The line-up order compares channels one with another (ties in list order), so the first
  // channels of the lists joined are the first of each list's first channels joined.
  std::vector<CatalogItem> leading;
  std::size_t parts = 0;
  for (const std::vector<CatalogItem>* part : channels) {
    if (part->empty()) continue;
    ++parts;
    leading.insert(leading.end(), part->begin(), part->end());
  }
  // One list's first channels are already in line-up order (the catalogue's channels mostly
  // come in one list): ordering them again would analyse each channel once more.
  if (parts > 1) leading = LiveLineup::order(std::move(leading));
  return homePresentationOf(std::move(featured), firstChannels(std::move(leading)));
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
  // alone to one ASCII letter, with the word runs joined and the ends trimmed in the same
  // pass; foldText (NFKC, case and diacritic folding, ı as i and lower case) for any other text.
  std::string words;
  words.reserve(utf8.size());
  bool gap = false;  // a separator since the last word byte
  const auto add = [&](char c) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      if (gap && !words.empty()) words += ' ';
      gap = false;
      words += c;
    } else {
      gap = true;
    }
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const char c = utf8[i];
    if (static_cast<unsigned char>(c) < 0x80) {
      add((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
      ++i;
    } else if (const detail::TurkishLetter* letter = detail::turkishLetterAt(utf8, i)) {
      add(letter->folded);
      i += letter->utf8.size();
    } else {
      const std::string spaced = joinWordRuns(foldText(utf8));  // BrowsePatterns::wordBreak → " "
      return std::string(text::trimmed(spaced));
    }
  }
  return words;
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
