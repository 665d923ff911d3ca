// The hand-made paths of the daily rules held to the plain ones: the Turkish letter keys
// against ICU, and the daily mix, the duplicate-free film list, the films tab and the home page
// made in parts against straightforward versions of their rules on seeded catalogues.

#include <gtest/gtest.h>

#include <QThreadPool>

#include <algorithm>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/async/cancellation_error.h"
#include "core/browse/browse_patterns.h"
#include "core/browse/discovery.h"
#include "core/browse/discovery_rules.h"
#include "core/browse/listing_facts.h"
#include "core/browse/turkish_letters.h"
#include "core/browse/word_alternatives.h"
#include "core/model/catalog.h"
#include "core/text/folding.h"
#include "core/text/regex_cache.h"
#include "core/text/unicode.h"
#include "discovery_test_support.h"

namespace velmora {
namespace {

using testing_support::entry;
using testing_support::movie;

// The reference for Discovery::foldedWords: the whole text goes through the Unicode fold, then the
// joining of word runs, then a trim, with no shortcut for particular letters. The explicit
// std::string owns the result, so nothing returned refers to the temporaries.
std::string plainFoldedWords(std::string_view text) {
  return std::string(text::trimmed(Discovery::joinWordRuns(detail::foldTextUnicode(text))));
}

// Each table entry is checked for both of its outputs, which differ: folding reduces the letter to
// the single character in folded, while a title key keeps the lowercase letter itself, after the
// "movie:" prefix that titleKeyUnicode puts in front.
TEST(DiscoveryTurkishLettersTest, EachLetterKeysAsICUKeysIt) {
  for (const Discovery::detail::TurkishLetter& letter : Discovery::detail::turkishLetters) {
    const std::string utf8(letter.utf8);
    EXPECT_EQ(detail::foldTextUnicode(utf8), std::string(1, letter.folded)) << utf8;
    EXPECT_EQ(Discovery::detail::titleKeyUnicode(movie("1", utf8)),
              "movie:" + std::string(letter.lower))
        << utf8;
  }
}

TEST(DiscoveryTurkishLettersTest, KeysAgreeWithICUOnSeededTitles) {
  // Blank runs, a tab, line ends, a control character and punctuation are mixed with the letters,
  // so that trimming and the joining of words are put to work as well as the letter table.
  std::vector<std::string> pieces = {"a",  "Z",  "k", "I", "i", "0", "7", " ",  "  ",
                                     "\t", "\n", "-", ":", "&", "'", ".", "\r", "\x1f"};
  for (const auto& letter : Discovery::detail::turkishLetters) pieces.emplace_back(letter.utf8);
  // Texts holding any of these go to ICU: marks that compose with the letter before them,
  // other letters, spaces and forms that NFKC changes, a lead byte without its follower.
  const std::vector<std::string> others = {"\u0301", "\u0327", "\u0307", "\u0308", "é",      "É",
                                           "ß",      "\u00a0", "ＡＢ",   "ﬁ",      "\u212a", "ǅ",
                                           "\u2003", "😀",      "\xc3",   "\xc4"};
  // The seed is fixed and the numbers are reduced with %, not with a standard distribution, whose
  // results may differ between libraries, so a failing title comes back on the next run.
  std::mt19937_64 random(20240611);
  int byHand = 0;
  for (int n = 0; n < 20000; ++n) {
    std::string title;
    bool plain = true;
    // Lengths run from 0 to 9 pieces. Length 0 gives the empty title, which counts as plain and
    // must get the same key and folded words both ways.
    const std::size_t length = random() % 10;
    for (std::size_t i = 0; i < length; ++i) {
      // One piece in twelve comes from the ICU-only list, and a single one is enough to make the
      // whole title not plain.
      if (random() % 12 == 0) {
        title += others[random() % others.size()];
        plain = false;
      } else {
        title += pieces[random() % pieces.size()];
      }
    }
    byHand += plain;
    const CatalogItem item = movie("1", title);
    ASSERT_EQ(Discovery::titleKey(item), Discovery::detail::titleKeyUnicode(item)) << title;
    ASSERT_EQ(Discovery::foldedWords(title), plainFoldedWords(title)) << title;
  }
  // A title of n pieces stays plain with probability (11/12)^n. Averaged over lengths 0 to 9 that
  // is about 0.70, or some 13,900 of the 20,000 titles, so the bound of 5000 leaves ample room. If
  // pieces or the odds change, this margin must be worked out again.
  EXPECT_GT(byHand, 5000);  // the hand path was the one tested
}

// The rules written out plainly: one comparison sort, every group kept whole, keys in
// ordinary maps.
std::vector<CatalogItem> plainDailyOrder(const std::vector<CatalogItem>& items,
                                         const std::string& seed) {
  std::vector<std::pair<std::uint32_t, CatalogItem>> scored;
  for (const CatalogItem& item : items) {
    // The zero byte keeps the seed and the id apart in the hashed text. It is added as a char on
    // purpose: as the string literal "\0" it would add nothing, because a literal is read only up
    // to its first zero byte.
    scored.emplace_back(Discovery::dailyHash(seed + '\0' + Discovery::idKey(item)), item);
  }
  // Items go by hash, and the later keys count only when the hashes are equal. Listings equal in
  // every key keep their input order, which is why the sort has to be stable.
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    // Ids and category names are compared in NFC form, so two Unicode spellings of one id, such as
    // "ş1" written composed and decomposed, tie here and are told apart by the later keys.
    const std::string idA = text::nfc(Discovery::idKey(a.second));
    const std::string idB = text::nfc(Discovery::idKey(b.second));
    if (idA != idB) return idA < idB;
    const std::string nameA = text::nfc(Discovery::categoryName(a.second));
    const std::string nameB = text::nfc(Discovery::categoryName(b.second));
    if (nameA != nameB) return nameA < nameB;
    return Discovery::titleKey(a.second) < Discovery::titleKey(b.second);
  });
  std::vector<CatalogItem> ordered;
  for (auto& entry : scored) ordered.push_back(std::move(entry.second));
  return ordered;
}

// The mix is made in three stages over one daily order: a round over the categories for the first
// 12 places, then a run from each of the first four categories, then the listings not yet
// accounted for, in daily order. The grouping and the order of the groups come from Discovery, so
// only the way items are picked from them is written out again here.
std::vector<CatalogItem> plainDailyMix(const std::vector<CatalogItem>& items,
                                       const std::string& seed) {
  const std::vector<CatalogItem> ordered = plainDailyOrder(items, seed);
  const Discovery::CategoryGroups groups = Discovery::categoryGroups(ordered);
  std::vector<std::string> names;
  for (const auto& [name, members] : groups) names.push_back(name);
  names = Discovery::dailyGroupOrder(names, seed);
  // One cursor per category, created at zero on first use and shared by the first two stages, so
  // the runs go on where the rounds stopped and pick no member twice.
  std::map<std::string, std::size_t> cursors;
  std::vector<CatalogItem> result;
  bool appended = true;
  // Each round takes one item per category. Categories of 5, 1 and 1 items give A1 B1 C1, then A2
  // to A5, and stop at 7, the size of the list. The appended flag ends the loop if a whole round
  // finds nothing left to take.
  while (result.size() < std::min<std::size_t>(12, ordered.size()) && appended) {
    appended = false;
    for (const std::string& name : names) {
      const auto& members = groups.at(name);
      // The limit of 12 is tested again inside the round because it can be reached partway
      // through: with five categories the third round stops after its second item.
      if (result.size() < 12 && cursors[name] < members.size()) {
        result.push_back(members[cursors[name]++]);
        appended = true;
      }
    }
  }
  // At most 4 runs of 12 follow the first 12 places, so these two stages hand out at most 60
  // items. A category with fewer members left simply gives a shorter run.
  for (std::size_t n = 0; n < std::min<std::size_t>(4, names.size()); ++n) {
    const auto& members = groups.at(names[n]);
    for (std::size_t run = 0; run < 12 && cursors[names[n]] < members.size(); ++run) {
      result.push_back(members[cursors[names[n]]++]);
    }
  }
  // Picks are counted, not just noted, because one key can be listed several times. With a key
  // picked twice and listed three times, the first two listings in daily order are skipped and the
  // third is appended. The skipped listings need not be the very ones that were picked.
  std::map<std::string, int> taken;
  for (const CatalogItem& item : result) ++taken[text::nfc(item.key())];
  for (const CatalogItem& item : ordered) {
    if (taken[text::nfc(item.key())]-- > 0) continue;
    result.push_back(item);
  }
  return result;
}

// Films are taken in the order of the daily mix and each goes to a slot: that of an earlier film
// with the same id, else that of one with the same title, else a new one. The mix is Discovery's
// own, which the daily mix test holds to plainDailyMix before it compares this function.
std::vector<CatalogItem> plainUniqueMovies(const std::vector<CatalogItem>& items,
                                           const std::string& seed) {
  std::vector<CatalogItem> movies;
  for (const CatalogItem& item : items) {
    if (item.kind == MediaKind::movie) movies.push_back(item);
  }
  std::vector<CatalogItem> result;
  std::map<std::string, std::size_t> slotOfID, slotOfTitle;
  for (const CatalogItem& item : Discovery::dailyMix(movies, seed)) {
    const std::string id = text::nfc(Discovery::idKey(item));
    const std::string title = Discovery::titleKey(item);
    // The index a new film will have if neither lookup finds an earlier one; it is read before the
    // push_back that makes it valid.
    std::size_t slot = result.size();
    if (slotOfID.contains(id)) {
      slot = slotOfID[id];
    } else if (slotOfTitle.contains(title)) {
      slot = slotOfTitle[title];
    } else {
      result.push_back(item);
    }
    // A listing with artwork replaces, whole and in place, one that has none, so the slot keeps
    // its position while its id, title and category may change. Once a slot has artwork, later
    // duplicates leave it alone. For a film just added the test is false, since it is compared
    // with itself.
    if (result[slot].artworkURL.empty() && !item.artworkURL.empty()) result[slot] = item;
    // Both keys are recorded for duplicates too, so matches chain: (id 1, title A), (id 1, title
    // B) and (id 2, title B) all end in slot 0, the third through the title that the second
    // brought. Recording keys only for new films would split that group.
    slotOfID[id] = slot;
    slotOfTitle[title] = slot;
  }
  return result;
}

// Catalogues with what the shortcuts must get right: ids listed again (under other
// categories and kinds, or in another Unicode spelling), series ids, titles that differ only
// in blanks or case, category names in two spellings and none at all, sparse artwork.
std::vector<CatalogItem> seededCatalogue(std::uint64_t seed, std::size_t count) {
  std::mt19937_64 random(seed);
  const std::vector<std::string> categories = {"Dram", "Komedi",  "Çocuk", "C\u0327ocuk",
                                               "",     "Aksiyon", "Korku", "Bilim Kurgu"};
  const std::vector<std::string> titles = {
      "Kış Uykusu",   "KIŞ  UYKUSU", "İstanbul",         "istanbul", "The Matrix",
      " the matrix ", "Ölüm",        "O\u0308lu\u0308m", "Café",     "Yol"};
  const std::vector<std::string> ids = {"ş1", "s\u03271", "x"};
  std::vector<CatalogItem> items;
  for (std::size_t i = 0; i < count; ++i) {
    // The range is smaller than the list, so ids must repeat: 60 items draw from 46 values, 0 to
    // 45. The + 1 keeps the divisor above zero for a count of 1, where count * 3 / 4 is 0.
    std::string id = std::to_string(random() % (count * 3 / 4 + 1));
    if (random() % 8 == 0) id = ids[random() % ids.size()];
    std::string title = titles[random() % titles.size()];
    // About a third of the titles keep their bare form, so with only ten to choose from many meet
    // under different ids. The numbered ones repeat less often.
    if (random() % 3 != 0) title += " " + std::to_string(random() % (count / 2 + 1));
    const MediaKind kind = random() % 10 == 0 ? MediaKind::series : MediaKind::movie;
    // The artwork address holds the item's position, so two listings of one film with artwork stay
    // unequal and a comparison shows which of them was kept.
    CatalogItem item = entry(kind, id, title, categories[random() % categories.size()],
                             random() % 4 == 0 ? "https://img/" + std::to_string(i) : "");
    if (random() % 20 == 0) item.seriesID = "s" + std::to_string(random() % 3);
    items.push_back(std::move(item));
  }
  return items;
}

Discovery::ShelfSplit plainShelfSplit(const std::vector<CatalogItem>& items, MediaKind kind,
                                      const std::vector<CatalogItem>& excluding) {
  // Filled first from the excluded items, of whichever kind, then from the items taken, so one
  // test covers both exclusion and repetition.
  std::set<std::string> seenIDs, seenTitles;
  for (const CatalogItem& item : excluding) {
    seenIDs.insert(text::nfc(Discovery::idKey(item)));
    seenTitles.insert(Discovery::titleKey(item));
  }
  Discovery::ShelfSplit split;
  // Runs parallel to split.groups: entry i is the NFC key of group i. The group itself shows the
  // name as its first item spelled it, so later items in the other spelling join it without
  // changing that name.
  std::vector<std::string> groupKeys;
  for (const CatalogItem& item : items) {
    if (item.kind != kind) continue;
    const std::string id = text::nfc(Discovery::idKey(item));
    const std::string title = Discovery::titleKey(item);
    // A match on either key drops the item, and its other key is not recorded. After (id 1, title
    // A), the item (id 1, title B) is dropped, yet (id 2, title B) is still taken. This differs
    // from plainUniqueMovies, where duplicates pass their keys on.
    if (seenIDs.contains(id) || seenTitles.contains(title)) continue;
    seenIDs.insert(id);
    seenTitles.insert(title);
    // The lead fills first, whatever the categories, so grouping starts only with the first item
    // beyond its capacity.
    if (split.lead.size() < Discovery::splitLeadCapacity) {
      split.lead.push_back(item);
      continue;
    }
    const std::string name = Discovery::categoryName(item);
    const auto group = std::find(groupKeys.begin(), groupKeys.end(), text::nfc(name));
    if (group != groupKeys.end()) {
      auto& members = split.groups[static_cast<std::size_t>(group - groupKeys.begin())].items;
      // Items go to the rest in two cases, when their group is full and when a new category comes
      // after the last allowed group. Both append in list order, so the rest keeps the order of
      // the items.
      if (members.size() < Discovery::splitGroupCapacity) {
        members.push_back(item);
      } else {
        split.rest.push_back(item);
      }
    } else if (split.groups.size() < Discovery::splitGroupLimit) {
      groupKeys.push_back(text::nfc(name));
      split.groups.push_back({name, {item}});
    } else {
      split.rest.push_back(item);
    }
  }
  return split;
}

TEST(DiscoveryShelfSplitTest, AgreesWithThePlainRuleOnSeededCatalogues) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    for (std::size_t count : {0u, 7u, 60u, 3000u}) {
      const std::vector<CatalogItem> items = seededCatalogue(seed, count);
      // The excluded list has another seed but draws its ids from the low end of the same range,
      // so it really hits: for 3000 items it holds 300, with numbers 0 to 225 against 0 to 2250.
      // For counts 0 and 7 it is empty, because 7 / 10 is 0.
      const std::vector<CatalogItem> others = seededCatalogue(seed + 5, count / 10);
      for (const MediaKind kind : {MediaKind::movie, MediaKind::series}) {
        // The cast gives both elements of the braced list one pointer type; a bare nullptr beside
        // &others would leave the list's type undeduced.
        for (const std::vector<CatalogItem>* excluding :
             {static_cast<const std::vector<CatalogItem>*>(nullptr), &others}) {
          const std::vector<CatalogItem> none;
          const std::vector<CatalogItem>& excluded = excluding ? *excluding : none;
          ASSERT_EQ(Discovery::shelfSplit(items, kind, excluded),
                    plainShelfSplit(items, kind, excluded))
              << "seed " << seed << ", " << count << " items, " << excluded.size() << " excluded";
        }
      }
    }
  }
}

TEST(DiscoveryDailyMixTest, AgreesWithThePlainRulesOnSeededCatalogues) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    for (std::size_t count : {0u, 1u, 7u, 40u, 3000u}) {
      const std::vector<CatalogItem> items = seededCatalogue(seed, count);
      // The three results build on one another, the order feeding the mix and the mix the film
      // list, so they are compared in that order and the first failure points to the earliest
      // stage that differs.
      for (const std::string day : {"2026-03-01", "2026-03-02", "2027-11-30"}) {
        ASSERT_EQ(Discovery::dailyOrder(items, day), plainDailyOrder(items, day))
            << "seed " << seed << ", " << count << " items, " << day;
        ASSERT_EQ(Discovery::dailyMix(items, day), plainDailyMix(items, day))
            << "seed " << seed << ", " << count << " items, " << day;
        ASSERT_EQ(Discovery::uniqueMovies(items, day), plainUniqueMovies(items, day))
            << "seed " << seed << ", " << count << " items, " << day;
      }
    }
  }
  // One key in two spellings: the listing handed out early in one category stands for the
  // other spelling in another, whichever of the two comes first in the day's order.
  std::vector<CatalogItem> spellings = {movie("ş1", "A", "X")};
  // Category X holds one listing and Y 61, so X's is handed out in the first round on every day. Y
  // gives 11 items in the rounds and 12 in its run, 23 of its 61, which often leaves the other
  // spelling for the last stage.
  for (int i = 0; i < 60; ++i) spellings.push_back(movie("y" + std::to_string(i), "B", "Y"));
  spellings.push_back(movie("s\u03271", "C", "Y"));
  for (int day = 1; day <= 28; ++day) {
    // Pads the day to two digits, as in "2026-02-07". The 28 seeds reshuffle the list so that the
    // order of the two spellings varies.
    const std::string seed = "2026-02-" + std::string(day < 10 ? "0" : "") + std::to_string(day);
    ASSERT_EQ(Discovery::dailyMix(spellings, seed), plainDailyMix(spellings, seed)) << seed;
  }
}

// Channels of several countries, numbered and not, some listed twice, so the line-up order
// has ties to keep in list order and more than a shelf to cut.
std::vector<CatalogItem> seededChannels(std::uint64_t seed, std::size_t count) {
  std::mt19937_64 random(seed);
  const std::vector<std::string> names = {"TR: TRT %", "TR: Kanal %",  "DE: ZDF %", "TR: Show TV",
                                          "UK: BBC %", "TR: ATV % HD", "Haber %",   "ş %"};
  const std::vector<std::string> categories = {"Ulusal", "Germany", "Haber", "Spor", ""};
  std::vector<CatalogItem> items;
  for (std::size_t i = 0; i < count; ++i) {
    std::string name = names[random() % names.size()];
    // The % stands for a digit from 0 to 8 and may sit in the middle of a name. "TR: Show TV" has
    // none, and without this test the replace would throw.
    if (const std::size_t mark = name.find('%'); mark != std::string::npos) {
      name.replace(mark, 1, std::to_string(random() % 9));
    }
    // Drawing count times from count ids makes repeats all but certain in a line-up of 60. With a
    // count of 0 the loop body does not run, so the division by zero is not reached.
    items.push_back(entry(MediaKind::live, std::to_string(random() % count), name,
                          categories[random() % categories.size()]));
  }
  return items;
}

// The home page over the films, series and channels where they lie is the home page of the
// three joined, whatever each list holds (an empty one included, channels in one list or in
// several), and so is the one made from each list's channels made beforehand.
TEST(DiscoveryHomeListsTest, AgreesWithTheJoinedListOnSeededCatalogues) {
  const std::vector<CatalogItem> channels = {entry(MediaKind::live, "1", "TR: TRT 1 HD", "Ulusal"),
                                             entry(MediaKind::live, "2", "DE: ZDF", "Germany"),
                                             entry(MediaKind::live, "3", "TR: Show TV", "Ulusal"),
                                             entry(MediaKind::live, "ş1", "TR: Kanal D", "Ulusal")};
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    const std::vector<CatalogItem> lineup = seededChannels(seed, 60);
    const std::vector<CatalogItem> fewTurkish = seededChannels(seed + 20, 9);
    for (std::size_t count : {0u, 7u, 3000u}) {
      const std::vector<CatalogItem> films = seededCatalogue(seed, count);
      std::vector<CatalogItem> more = seededCatalogue(seed + 10, count / 3);
      // The channels go into the middle, so this list has films on both sides of them and not just
      // channels at one end. With a count of 0 there are no films to surround them and the list is
      // channels only.
      more.insert(more.begin() + static_cast<std::ptrdiff_t>(more.size() / 2), fewTurkish.begin(),
                  fewTurkish.end());
      // The lists vary in where the channels lie. One case names the same line-up twice, so each
      // of its channels is listed again later, and the last has no lists at all, which must equal
      // the page of an empty joined list.
      for (const std::vector<const std::vector<CatalogItem>*>& lists :
           std::vector<std::vector<const std::vector<CatalogItem>*>>{{&films, &more, &channels},
                                                                     {&films, &channels},
                                                                     {&channels, &films, &more},
                                                                     {&lineup, &more, &lineup},
                                                                     {&films, &lineup, &channels},
                                                                     {&films, &lineup},
                                                                     {}}) {
        std::vector<CatalogItem> joined;
        std::vector<std::vector<CatalogItem>> parts;
        for (const std::vector<CatalogItem>* list : lists) {
          joined.insert(joined.end(), list->begin(), list->end());
          parts.push_back(Discovery::homeChannels(*list));
        }
        // Pointers into parts are taken only once it is complete, because a push_back that
        // reallocates would leave earlier ones dangling.
        std::vector<const std::vector<CatalogItem>*> made;
        for (const std::vector<CatalogItem>& part : parts) made.push_back(&part);
        // Each list's facts, and the first list's alone.
        std::vector<std::unique_ptr<Discovery::ListingFacts>> owned;
        // Both vectors line up with lists by position, a null entry standing for a list without
        // facts. The facts are held through unique_ptr so that their addresses stay put while
        // owned grows.
        std::vector<const Discovery::ListingFacts*> facts, firstFacts;
        for (const std::vector<CatalogItem>* list : lists) {
          owned.push_back(std::make_unique<Discovery::ListingFacts>(*list));
          facts.push_back(owned.back().get());
          firstFacts.push_back(facts.size() == 1 ? facts.back() : nullptr);
        }
        for (const Date day :
             {testing_support::utc(2026, 3, 1, 9), testing_support::utc(2027, 11, 30, 23)}) {
          // The expected page is made once from the joined list with no kind given. The lists
          // alone, the channels made beforehand, and the featured part made first with facts must
          // all equal it.
          const Discovery::Presentation plain = Discovery::presentation(std::nullopt, joined, day);
          ASSERT_EQ(Discovery::homePresentation(lists, day), plain)
              << "seed " << seed << ", " << count << " items, " << lists.size() << " lists";
          ASSERT_EQ(Discovery::homePresentation(lists, made, day), plain)
              << "seed " << seed << ", " << count << " items, " << lists.size() << " lists";
          for (const auto* given : {&facts, &firstFacts}) {
            ASSERT_EQ(
                Discovery::homePresentation(Discovery::homeFeatured(lists, day, {}, *given), made),
                plain)
                << "seed " << seed << ", " << count << " items, " << lists.size()
                << " lists, facts of " << (given == &facts ? "each" : "the first");
          }
        }
      }
    }
  }
}

// The films tab written out plainly: the duplicate-free films, then each title and category
// folded and matched by the regular expression engine, item by item.
Discovery::Presentation plainMoviePresentation(const std::vector<CatalogItem>& items, Date day) {
  const std::vector<CatalogItem> unique = Discovery::uniqueMovies(items, Discovery::dayKey(day));
  // Text that folds to nothing is turned away before the engine is asked, so a film without a
  // category cannot be chosen by a pattern that would match empty text.
  const auto matches = [](const std::string& text, std::string_view pattern) {
    const std::string folded = plainFoldedWords(text);
    return !folded.empty() && regexSearch(folded, pattern);
  };
  std::vector<CatalogItem> featured, marvel, action, fantasy;
  for (const CatalogItem& item : unique) {
    // The four tests are independent, so one film can be a candidate for several rows. Of these
    // rows only the action one asks for artwork at this point.
    if (item.releaseYear == Discovery::featuredYear) featured.push_back(item);
    if (matches(item.title, BrowsePatterns::marvel)) marvel.push_back(item);
    if (!item.artworkURL.empty() && matches(item.categoryName, BrowsePatterns::action)) {
      action.push_back(item);
    }
    // The science fiction exclusion applies only to the category half of the rule: a title
    // matching fantasyFranchise gets its film in even when the category matched scienceFiction.
    if ((matches(item.categoryName, BrowsePatterns::fantasy) &&
         !matches(item.categoryName, BrowsePatterns::scienceFiction)) ||
        matches(item.title, BrowsePatterns::fantasyFranchise)) {
      fantasy.push_back(item);
    }
  }
  Discovery::Presentation result;
  result.hero = Discovery::movieHero(unique);
  std::set<std::string> used;
  // The hero's ids go into used before the first makeShelf call, and the same set is passed to
  // each call, so the hero has to be made before the rows.
  for (const CatalogItem& item : result.hero) used.insert(Discovery::idKey(item));
  // This array fixes the order of the shelves. The map of titles below serves only for lookup;
  // walking it instead would put the rows in key order, with action and fantasy before marvel.
  const std::pair<std::string, const std::vector<CatalogItem>*> rows[] = {
      {"movies-2026", &featured},
      {"movies-marvel", &marvel},
      {"movies-action", &action},
      {"movies-fantasy", &fantasy}};
  const std::map<std::string, std::string> titles = {{"movies-2026", "2026 Filmleri"},
                                                     {"movies-marvel", "Çok İzlenenler · Marvel"},
                                                     {"movies-action", "Aksiyon Filmleri"},
                                                     {"movies-fantasy", "Fantastik Filmler"}};
  for (const auto& [id, candidates] : rows) {
    // A row for which makeShelf gives nothing is left out altogether, so the page has no empty
    // shelves.
    if (auto shelf = Discovery::makeShelf(id, titles.at(id), *candidates, used)) {
      result.shelves.push_back(std::move(*shelf));
    }
  }
  return result;
}

// Films with themed titles and categories, the categories in runs (as panels list them) and
// scattered, duplicates, a featured year and sparse artwork.
std::vector<CatalogItem> seededFilms(std::uint64_t seed, std::size_t count) {
  std::mt19937_64 random(seed);
  const std::vector<std::string> categories = {
      "Aksiyon", "ACTION & Adventure", "Fantastik", "Bilim Kurgu & Fantastik", "Fantasy", "Dram",
      "",        "Sci-Fi Fantasy",     "Çocuk"};
  const std::vector<std::string> titles = {
      "Iron Man %",   "Örümcek-Adam %", "Harry Potter %", "Yüzüklerin Efendisi %",
      "Kış Uykusu %", "THE MATRIX %",   "Thorough %",     "Narnia Günlükleri %",
      "Café %"};
  std::vector<CatalogItem> items;
  std::string category = categories[0];
  for (std::size_t i = 0; i < count; ++i) {
    // The category carries over from item to item and is redrawn about once in six, which makes
    // the runs. As the redraw picks from the same short list, each category also comes back in
    // scattered places.
    if (random() % 6 == 0) category = categories[random() % categories.size()];
    std::string title = titles[random() % titles.size()];
    // Every title in the list above must contain a %: for one without it, find gives npos and
    // replace throws std::out_of_range.
    title.replace(title.find('%'), 1, std::to_string(random() % (count / 3 + 1)));
    // Ids repeat here too: 30 films draw from 23 numbers, so at least 7 listings share an id with
    // an earlier one. About a quarter carry the featured year.
    items.push_back(movie(std::to_string(random() % (count * 3 / 4 + 1)), title, category,
                          random() % 3 == 0 ? "https://img/" + std::to_string(i) : "",
                          random() % 4 == 0 ? Discovery::featuredYear : 2019));
  }
  return items;
}

TEST(DiscoveryMovieTabTest, AgreesWithThePlainRulesOnSeededCatalogues) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    for (std::size_t count : {0u, 1u, 30u, 4000u}) {
      std::vector<CatalogItem> items = seededFilms(seed, count);
      // A series whose title and category suit the film rows must stay out of the tab, as the
      // plain rule keeps only films before it matches anything. The lists of 0 and 1 are left as
      // they are.
      if (count > 10) items.push_back(entry(MediaKind::series, "1", "Iron Man 1", "Aksiyon"));
      for (const Date day :
           {testing_support::utc(2026, 3, 1, 9), testing_support::utc(2027, 11, 30, 23)}) {
        ASSERT_EQ(Discovery::presentation(MediaKind::movie, items, day),
                  plainMoviePresentation(items, day))
            << "seed " << seed << ", " << count << " items";
      }
    }
  }
}

// Turns a split made of references into one that owns its items, so that it can be compared by
// value with plainShelfSplit. The list the references were made from must still be alive when this
// runs.
Discovery::ShelfSplit copiesOf(const Discovery::detail::SplitRefs& refs) {
  Discovery::ShelfSplit split;
  split.lead = Discovery::detail::copiesOf(refs.lead);
  for (const auto& group : refs.groups) {
    split.groups.push_back({group.name, Discovery::detail::copiesOf(group.items)});
  }
  split.rest = Discovery::detail::copiesOf(refs.rest);
  return split;
}

// A list's facts, made once, stand for the keys and tests the rules make on the way: each
// rule gives the same with facts that hold all of its items, some of them (the excluded ones
// are another list's) or none (the facts of an equal copy of the list).
TEST(DiscoveryListingFactsTest, RulesGiveTheSameWithAndWithoutFacts) {
  namespace detail = Discovery::detail;
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    for (std::size_t count : {0u, 7u, 60u, 3000u}) {
      std::vector<CatalogItem> items = seededCatalogue(seed, count);
      const std::vector<CatalogItem> films = seededFilms(seed, count);
      items.insert(items.end(), films.begin(), films.end());
      // The catalogue holds its own items, and list refers to those, while items remains a
      // separate vector with equal contents. That is what lets ofCopy below stand for facts that
      // belong to another list.
      const Catalog catalog(MediaKind::movie, items);
      const std::vector<CatalogItem>& list = catalog.items();
      const std::vector<CatalogItem> others = seededCatalogue(seed + 5, count / 10);
      const Discovery::ListingFacts facts(catalog), ofCopy(items), ofOthers(others);
      struct Case {
        const char* name;
        std::vector<const Discovery::ListingFacts*> facts;
      };
      const Case cases[] = {{"all", {&facts}}, {"some", {&facts, &ofCopy}}, {"none", {&ofCopy}}};
      for (const Case& c : cases) {
        detail::FactSource source;
        for (const Discovery::ListingFacts* f : c.facts) source.add(f);
        const std::string at = std::string("seed ") + std::to_string(seed) + ", " +
                               std::to_string(count) + " items, facts of " + c.name;
        for (const std::string day : {"2026-03-01", "2027-11-30"}) {
          ASSERT_EQ(detail::copiesOf(detail::dailyMix(detail::refsOf(list), day, &source)),
                    plainDailyMix(list, day))
              << at << ", " << day;
        }
        // Excluded items of another list, and of this one.
        detail::Refs ownRefs = detail::refsOf(list);
        // Keeps at most the first 40 references. The min matters for short lists, where resize
        // would otherwise add empty references: a count of 7 gives a list of 14, all of which are
        // then excluded.
        ownRefs.resize(std::min<std::size_t>(ownRefs.size(), 40));
        const std::vector<CatalogItem> own = detail::copiesOf(ownRefs);
        for (const MediaKind kind : {MediaKind::movie, MediaKind::series}) {
          ASSERT_EQ(copiesOf(detail::shelfSplit(detail::refsOf(list), kind, detail::refsOf(others),
                                                &source)),
                    plainShelfSplit(list, kind, others))
              << at << ", " << rawValue(kind) << ", another list's excluded";
          ASSERT_EQ(copiesOf(detail::shelfSplit(detail::refsOf(list), kind, ownRefs, &source)),
                    plainShelfSplit(list, kind, own))
              << at << ", " << rawValue(kind) << ", its own excluded";
        }
      }
      for (const Date day :
           {testing_support::utc(2026, 3, 1, 9), testing_support::utc(2027, 11, 30, 23)}) {
        const std::string at = "seed " + std::to_string(seed) + ", " + std::to_string(count);
        // The facts of an equal copy are another list's: the tabs make their own.
        for (const Discovery::ListingFacts* given : {&facts, &ofCopy}) {
          ASSERT_EQ(Discovery::presentation(MediaKind::movie, list, day, {}, given),
                    plainMoviePresentation(list, day))
              << at;
          // The series tab has no plain version here, so it is held to the same call made without
          // facts.
          ASSERT_EQ(Discovery::presentation(MediaKind::series, list, day, {}, given),
                    Discovery::presentation(MediaKind::series, list, day))
              << at;
        }
      }
    }
  }
}

// A long list's numbering passes run beside one another on idle threads of the shared pool,
// or on threads of their own when it has none: either way each key's number is the position
// of its first listing and each category's the order in which its name first comes.
TEST(DiscoveryListingFactsTest, ALongListNumbersItsKeysAsThePlainRuleWithOrWithoutIdleThreads) {
  std::vector<CatalogItem> items = seededCatalogue(7, 3000);
  const std::vector<CatalogItem> films = seededFilms(7, 3000);
  items.insert(items.end(), films.begin(), films.end());
  // A repeated key gets the position of its first listing, because emplace leaves an existing
  // entry alone and returns it: a, b, a, c gives 0, 1, 0, 3.
  const auto firstPositions = [](const std::vector<std::string>& keys) {
    std::unordered_map<std::string, std::uint32_t> first;
    std::vector<std::uint32_t> numbers;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      numbers.push_back(first.emplace(keys[i], static_cast<std::uint32_t>(i)).first->second);
    }
    return numbers;
  };
  // The id and title numbers are checked against the keys stored in the facts themselves, while
  // the category names are worked out again from the items.
  const auto check = [&](const Discovery::ListingFacts& facts, const char* at) {
    EXPECT_EQ(facts.idNumbers, firstPositions(facts.keys.ids)) << at;
    EXPECT_EQ(facts.titleNumbers, firstPositions(facts.keys.titles)) << at;
    std::vector<std::string> names;
    for (const CatalogItem& item : items) {
      names.push_back(Discovery::detail::canonical(Discovery::categoryName(item)));
    }
    // Categories are numbered in the order they first come, counting from zero.
    std::vector<std::uint32_t> categories;
    std::unordered_map<std::string, std::uint32_t> numberOf;
    for (const std::string& name : names) {
      // The size is read before the insertion, so a new name gets the next free number and a known
      // one keeps its own: X, Y, X, Z gives 0, 1, 0, 2, without the gaps that position numbers
      // have.
      categories.push_back(
          numberOf.emplace(name, static_cast<std::uint32_t>(numberOf.size())).first->second);
    }
    EXPECT_EQ(facts.categories, categories) << at;
  };
  const Discovery::ListingFacts idle(items);
  check(idle, "idle threads");

  QThreadPool& pool = *QThreadPool::globalInstance();
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  // tryStart returns false once the pool has no thread to give, so the loop ends with every thread
  // held by a waiting task. Each task copies the shared future, which, unlike a plain one, lets
  // many threads wait for the same release.
  int held = 0;
  while (pool.tryStart([released] { released.wait(); })) ++held;
  // Built while the tasks still hold the pool. The release comes only after this line, so a build
  // that waited for a pool thread would hang here.
  const Discovery::ListingFacts busy(items);
  // The release has to come before waitForDone, which would otherwise wait for tasks that cannot
  // end. Waiting for them also leaves the pool idle for the tests that follow.
  release.set_value();
  pool.waitForDone();
  // If no task was started, this test did not fill the pool itself and the second build shows
  // nothing about that case.
  ASSERT_GT(held, 0);
  check(busy, "no idle thread");
}

// A build superseded while it runs ends between its stages; one not stopped is unchanged.
TEST(DiscoveryStopTest, ARequestedStopEndsEveryTabsBuild) {
  // Films, series and channels are put in one list so that each of the three tabs built below has
  // items of its own to work on.
  std::vector<CatalogItem> items = seededFilms(4, 300);
  const std::vector<CatalogItem> more = seededCatalogue(4, 300);
  items.insert(items.end(), more.begin(), more.end());
  const std::vector<CatalogItem> lineup = seededChannels(4, 40);
  items.insert(items.end(), lineup.begin(), lineup.end());
  const Date day = testing_support::utc(2026, 3, 1, 9);
  std::stop_source stopped;
  // The stop is requested before any build starts, so the exception does not depend on timing.
  stopped.request_stop();
  for (const std::optional<MediaKind> kind :
       {std::optional<MediaKind>(), std::optional(MediaKind::movie),
        std::optional(MediaKind::series)}) {
    EXPECT_THROW(Discovery::presentation(kind, items, day, stopped.get_token()), CancellationError);
    // This token belongs to a live source that is not stopped, unlike the default argument of the
    // second call, so merely being stoppable must not change the result.
    std::stop_source running;
    EXPECT_EQ(Discovery::presentation(kind, items, day, running.get_token()),
              Discovery::presentation(kind, items, day));
  }
  // The home page made from separate lists is another entry point than presentation, so it is
  // checked for the stop on its own.
  EXPECT_THROW(Discovery::homePresentation({&items}, day, stopped.get_token()), CancellationError);
}

}  // namespace
}  // namespace velmora
