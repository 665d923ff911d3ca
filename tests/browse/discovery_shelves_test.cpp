/*
 * Checks which hero items and shelves Discovery builds for the home, movie, series and live tabs,
 * along with the text folding and shelf helpers underneath. The presentation tests make a list of
 * items in memory, pass it to Discovery::presentation with one fixed day, and compare the
 * resulting shelf ids, titles and items. An empty kind asks for the home tab. Expected live rows
 * are computed through LiveLineup, so those checks follow the line-up instead of repeating its
 * sorting rules. Shelf ids, row limits and Turkish titles are literals here and have to change
 * together with the rules.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/browse/browse_patterns.h"
#include "core/browse/discovery.h"
#include "core/lineup/live_lineup.h"
#include "core/text/regex_cache.h"
#include "discovery_test_support.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_support::entry;
using testing_support::ids;
using testing_support::movie;
using testing_support::series;
using testing_support::utc;

// The year must equal the default year of catalogue. That match is what lets its films reach the
// hero and the 2026 rows; a day in another year would leave those empty.
const Date day = utc(2026, 3, 1, 9);

// Keeps the shelf order, so comparing the result with ElementsAre checks the order of the rows as
// well as their presence.
std::vector<std::string> shelfIDs(const std::vector<Shelf>& shelves) {
  std::vector<std::string> out;
  for (const Shelf& shelf : shelves) out.push_back(shelf.id);
  return out;
}

// The pointer refers to an element inside p, so p has to outlive it. Null means the row was not
// built; callers assert on that before they dereference.
const Shelf* findShelf(const Discovery::Presentation& p, std::string_view id) {
  for (const Shelf& shelf : p.shelves) {
    if (shelf.id == id) return &shelf;
  }
  return nullptr;
}

CatalogItem channel(std::string id, std::string name, std::string category) {
  return entry(MediaKind::live, std::move(id), std::move(name), std::move(category));
}

// Fourteen channels are two more than the home shelf holds, so its cut-off is exercised. They are
// not in line-up order: id 6 is expected to come first, ahead of 4 and 8 from the same Ulusal
// category.
std::vector<CatalogItem> liveChannels() {
  return {channel("1", "DE: Sky Sport 1", "Germany"),
          channel("2", "TR: TRT Spor", "Spor"),
          channel("3", "XXX: Adult 1", "Adult"),
          channel("4", "TR: Show TV", "Ulusal"),
          channel("5", "TR: TRT Haber", "Haber"),
          channel("6", "TR: TRT 1 HD", "Ulusal"),
          channel("7", "FR: TF1", "France"),
          channel("8", "TR: Kanal 7", "Ulusal"),
          channel("9", "TR: Kral Pop", "Müzik"),
          channel("10", "TR: Ankara TV", "Yerel"),
          channel("11", "UK: BBC One", "UK"),
          channel("12", "TR: TRT Belgesel", "Belgesel"),
          channel("13", "TR: Cartoon Network", "Çocuk"),
          channel("14", "TR: Radyo Fenomen", "Radyo")};
}

// Categories repeat every six items. Every fourth film and every fifth series has no artwork,
// which gives the artwork-first rule something to sort. Film 3, for example, is in Gerilim without
// artwork, while film 9 is in Gerilim with it.
std::vector<CatalogItem> catalogue(int movies, int seriesCount, std::int64_t year = 2026) {
  std::vector<CatalogItem> items;
  const char* categories[] = {"Aksiyon", "Dram", "Komedi", "Gerilim", "Belgesel", "Çocuk"};
  for (int i = 0; i < movies; ++i) {
    items.push_back(movie("m" + std::to_string(i), "Film " + std::to_string(i), categories[i % 6],
                          i % 4 == 3 ? "" : "https://img/m" + std::to_string(i), year));
  }
  for (int i = 0; i < seriesCount; ++i) {
    items.push_back(series("s" + std::to_string(i), "Dizi " + std::to_string(i), categories[i % 6],
                           i % 5 == 4 ? "" : "https://img/s" + std::to_string(i), year));
  }
  return items;
}

TEST(DiscoveryPresentationTest, EmptyInputGivesNothingForEveryTab) {
  for (std::optional<MediaKind> kind :
       {std::optional<MediaKind>(), std::optional(MediaKind::live), std::optional(MediaKind::movie),
        std::optional(MediaKind::series), std::optional(MediaKind::episode)}) {
    const Discovery::Presentation p = Discovery::presentation(kind, {}, day);
    EXPECT_THAT(p.hero, IsEmpty());
    EXPECT_THAT(p.shelves, IsEmpty());
  }
  // Episodes take part in no rule.
  const auto episodes =
      std::vector<CatalogItem>{entry(MediaKind::episode, "1", "B", "", "x", 2026)};
  // Films and series are present in this call, so the empty result comes from asking for the
  // episode kind and not from a lack of items.
  EXPECT_EQ(Discovery::presentation(MediaKind::episode, catalogue(10, 10), day),
            Discovery::Presentation{});
  // The episode carries artwork and the featured year, so its kind is what keeps it off the home
  // tab.
  EXPECT_EQ(Discovery::presentation(std::nullopt, episodes, day), Discovery::Presentation{});
}

TEST(DiscoveryPresentationTest, ShelvesAreThoseOfThePresentation) {
  std::vector<CatalogItem> all = catalogue(40, 30);
  const auto live = liveChannels();
  all.insert(all.end(), live.begin(), live.end());
  for (std::optional<MediaKind> kind :
       {std::optional<MediaKind>(), std::optional(MediaKind::live), std::optional(MediaKind::movie),
        std::optional(MediaKind::series)}) {
    // Compares whole shelves, including order and items, so the shorter call cannot drift away
    // from the full presentation.
    EXPECT_EQ(Discovery::shelves(kind, all, day), Discovery::presentation(kind, all, day).shelves);
  }
}

// The items are from 2025 while the day is in 2026. The first call shows that films and series of
// another year add nothing; the second shows that channels do not depend on the year.
TEST(DiscoveryHomeTest, OtherYearsGiveOnlyTheLiveShelf) {
  std::vector<CatalogItem> items = catalogue(30, 30, 2025);
  EXPECT_EQ(Discovery::presentation(std::nullopt, items, day), Discovery::Presentation{});
  const auto live = liveChannels();
  items.insert(items.end(), live.begin(), live.end());
  const Discovery::Presentation p = Discovery::presentation(std::nullopt, items, day);
  EXPECT_THAT(p.hero, IsEmpty());
  EXPECT_THAT(shelfIDs(p.shelves), ElementsAre("home-live"));
  EXPECT_EQ(p.shelves[0].title, "Canlı TV");
}

TEST(DiscoveryHomeTest, ShelvesLeaveOutTheHeroAndItsTitles) {
  std::vector<CatalogItem> items = catalogue(40, 25);
  const auto live = liveChannels();
  items.insert(items.end(), live.begin(), live.end());
  // Listings of hero titles under other ids must not reappear on a shelf either.
  const Discovery::Presentation first = Discovery::presentation(std::nullopt, items, day);
  // The copies below are made from these hero items. With an empty hero the loop would add nothing
  // and the later checks would not test repeated titles.
  ASSERT_EQ(first.hero.size(), 5u);
  for (const CatalogItem& hero : first.hero) {
    CatalogItem copy = hero;
    // The new id gives the copy a different id key, so an id comparison alone would let it
    // through. Only the spacing around the title changes, which leaves the title comparison to
    // catch it.
    copy.id += "-copy";
    copy.title = "  " + copy.title + " ";
    items.push_back(copy);
  }
  const Discovery::Presentation p = Discovery::presentation(std::nullopt, items, day);
  EXPECT_THAT(shelfIDs(p.shelves), ElementsAre("home-movies", "home-series", "home-live"));
  EXPECT_EQ(p.shelves[0].title, "2026 Filmleri");
  EXPECT_EQ(p.shelves[1].title, "2026 Dizileri");
  std::set<std::string> heroIDs, heroTitles;
  // The keys come from the second presentation, not the first, because the added copies take part
  // in choosing the hero too. The check therefore holds whichever listing of a title was picked.
  for (const CatalogItem& item : p.hero) {
    heroIDs.insert(Discovery::idKey(item));
    heroTitles.insert(Discovery::titleKey(item));
  }
  for (const Shelf& shelf : p.shelves) {
    EXPECT_LE(shelf.items.size(), 18u) << shelf.id;
    for (const CatalogItem& item : shelf.items) {
      EXPECT_FALSE(heroIDs.contains(Discovery::idKey(item))) << shelf.id << " " << item.id;
      EXPECT_FALSE(heroTitles.contains(Discovery::titleKey(item))) << shelf.id << " " << item.id;
    }
  }
  // Artwork first: once an item without artwork shows, no later item has any.
  for (const Shelf& shelf : {p.shelves[0], p.shelves[1]}) {
    // If every item has artwork, the search returns the end iterator and all_of succeeds on an
    // empty range, so a shelf with full artwork passes as well.
    const auto firstWithout =
        std::find_if(shelf.items.begin(), shelf.items.end(),
                     [](const CatalogItem& i) { return i.artworkURL.empty(); });
    EXPECT_TRUE(std::all_of(firstWithout, shelf.items.end(), [](const CatalogItem& i) {
      return i.artworkURL.empty();
    })) << shelf.id;
    for (const CatalogItem& item : shelf.items) {
      EXPECT_EQ(item.kind, shelf.id == "home-movies" ? MediaKind::movie : MediaKind::series);
    }
  }
}

TEST(DiscoveryHomeTest, LiveShelfIsTheFirstTwelveOfTheLineup) {
  const std::vector<CatalogItem> live = liveChannels();
  // With twelve channels or fewer the shelf could hold the whole line-up, and the limit would not
  // be tested.
  ASSERT_GT(live.size(), 12u);
  const Discovery::Presentation p = Discovery::presentation(std::nullopt, live, day);
  ASSERT_THAT(shelfIDs(p.shelves), ElementsAre("home-live"));
  std::vector<CatalogItem> ordered = LiveLineup::order(live);
  // Sorting comes before cutting. Taking the first twelve of the unsorted list would keep
  // different channels.
  ordered.resize(12);
  EXPECT_EQ(p.shelves[0].items, ordered);
  // The Turkish national channels lead the line-up.
  EXPECT_EQ(p.shelves[0].items[0].id, "6");
}

TEST(DiscoveryMovieTabTest, HeroFirstThenThemedRows) {
  // Each film probes one rule. Films 1 to 3 match Marvel by title, and 4 only begins like a match.
  // Films 5 and 6 share a category, yet only 5, with its franchise title, is expected in the
  // fantasy row. Film 7 gets there by category, 8 has no category, and 9 has an English one in
  // mixed case. No film is from 2026, so neither a hero nor a movies-2026 row appears.
  std::vector<CatalogItem> items = {
      movie("1", "Örümcek-Adam: Eve Dönüş", "Aksiyon", "https://img/1", 2021),
      movie("2", "Iron-Man 3", "Aksiyon", "", 2013),  // no artwork: not an action row
      movie("3", "Ironman 3", "Bilim Kurgu", "https://img/3", 2013),
      movie("4", "Ironmaniac", "Aksiyon", "https://img/4", 2020),
      movie("5", "Harry Potter ve Sırlar Odası", "Bilim Kurgu & Fantastik", "", 2002),
      movie("6", "Yıldızlararası", "Bilim Kurgu & Fantastik", "https://img/6", 2014),
      movie("7", "Pan'ın Labirenti", "Fantastik", "https://img/7", 2006),
      movie("8", "Kış Uykusu", "", "https://img/8", 2014),
      movie("9", "Action Point", "ACTION & Adventure", "https://img/9", 2018),
  };
  const Discovery::Presentation p = Discovery::presentation(MediaKind::movie, items, day);
  EXPECT_THAT(p.hero, IsEmpty());  // no film of the featured year
  ASSERT_THAT(shelfIDs(p.shelves), ElementsAre("movies-marvel", "movies-action", "movies-fantasy"));
  // Sorting a copy of the ids checks who is in the row without fixing the order inside it.
  const auto sorted = [](std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(p.shelves[0].title, "Çok İzlenenler · Marvel");
  EXPECT_THAT(sorted(ids(p.shelves[0].items)), ElementsAre("1", "2", "3"));
  // Every action film was used by the Marvel row except 4 and 9; the row takes the fresh ones.
  EXPECT_EQ(p.shelves[1].title, "Aksiyon Filmleri");
  EXPECT_THAT(sorted(ids(p.shelves[1].items)), ElementsAre("4", "9"));
  EXPECT_EQ(p.shelves[2].title, "Fantastik Filmler");
  EXPECT_THAT(sorted(ids(p.shelves[2].items)), ElementsAre("5", "7"));
  // Within a row, artwork first.
  EXPECT_EQ(p.shelves[2].items.back().id, "5");
}

TEST(DiscoveryMovieTabTest, FeaturedRowShowsHeroItemsOnlyWhenNothingElseIsLeft) {
  {
    // The only film becomes the hero, which leaves nothing unused for the featured row. The row
    // then repeats the film instead of disappearing.
    const std::vector<CatalogItem> items = {movie("1", "Tek Film", "Dram", "https://img/1", 2026)};
    const Discovery::Presentation p = Discovery::presentation(MediaKind::movie, items, day);
    ASSERT_EQ(p.hero.size(), 1u);
    ASSERT_THAT(shelfIDs(p.shelves), ElementsAre("movies-2026"));
    EXPECT_EQ(p.shelves[0].title, "2026 Filmleri");
    EXPECT_EQ(p.shelves[0].items, p.hero);  // all used: shown again
  }
  {
    const Discovery::Presentation p =
        Discovery::presentation(MediaKind::movie, catalogue(90, 0), day);
    ASSERT_EQ(p.hero.size(), 5u);
    const Shelf* featured = findShelf(p, "movies-2026");
    ASSERT_NE(featured, nullptr);
    // Ninety films less five in the hero leave 85, well over the limit of 18, so the row is full
    // and has no need to repeat a hero film.
    EXPECT_EQ(featured->items.size(), 18u);
    for (const CatalogItem& hero : p.hero) {
      for (const CatalogItem& item : featured->items) EXPECT_NE(item.id, hero.id);
    }
    // The action row comes after: the films used above are passed over while others remain.
    const Shelf* action = findShelf(p, "movies-action");
    ASSERT_NE(action, nullptr);
    for (const CatalogItem& item : action->items) {
      // In this catalogue the Aksiyon films sit at multiples of 6, which are even, while missing
      // artwork needs i % 4 == 3, an odd index. All fifteen of them therefore have artwork.
      EXPECT_FALSE(item.artworkURL.empty());
      for (const CatalogItem& used : featured->items) EXPECT_NE(item.id, used.id);
    }
  }
}

TEST(DiscoveryMovieTabTest, DuplicateListingsShowOnce) {
  // Listings 1 and 2 differ only in letter case and spacing, so they count as one title. Listing 3
  // lacks the article and stays a separate film.
  const std::vector<CatalogItem> items = {
      movie("1", "The Matrix", "Aksiyon", "", 1999),
      movie("2", "the  matrix", "Aksiyon", "https://img/2", 1999),
      movie("3", "Matrix", "Aksiyon", "https://img/3", 1999),
  };
  const Discovery::Presentation p = Discovery::presentation(MediaKind::movie, items, day);
  ASSERT_THAT(shelfIDs(p.shelves), ElementsAre("movies-action"));
  std::vector<std::string> shown = ids(p.shelves[0].items);
  std::sort(shown.begin(), shown.end());
  EXPECT_THAT(shown, ElementsAre("2", "3"));  // the listing with artwork stands in
}

TEST(DiscoveryFoldedWordsTest, FoldsToTheFormThePatternsUse) {
  struct Case {
    const char* text;
    const char* folded;
  };
  // Folding lowercases, maps Turkish and full-width letters to plain ones, and turns each run of
  // punctuation and spaces into one space, with none at the ends. Dotted and dotless i both become
  // i. Text made of punctuation alone folds to an empty string.
  const Case cases[] = {
      {"Örümcek-Adam: Eve Dönüş", "orumcek adam eve donus"},
      {"İNSANLIK ŞÖLENİ", "insanlik soleni"},
      {"ığdır ÇĞÜ", "igdir cgu"},
      {"Iron-Man 3", "iron man 3"},
      {"  X-Men: Days of Future Past!! ", "x men days of future past"},
      {"Bilim Kurgu & Fantastik", "bilim kurgu fantastik"},
      {"ＦＡＮＴＡＳＹ", "fantasy"},
      {"--", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Discovery::foldedWords(c.text), c.folded) << c.text;
}

TEST(DiscoveryFoldedWordsTest, TitlePatternsMatchWholeFoldedWords) {
  struct Case {
    const char* text;
    std::string_view pattern;
    bool matches;
  };
  // A name has to end where a word ends: "ironman 3" matches, but "ironmaniac", "thorn" and
  // "aksiyonlar" run on past the name and do not. Hyphens become spaces first, so "Sci-Fi" is
  // searched as "sci fi".
  const Case cases[] = {
      {"Ironman 3", BrowsePatterns::marvel, true},
      {"Iron-Man 3", BrowsePatterns::marvel, true},
      {"Ironmaniac", BrowsePatterns::marvel, false},
      {"Kaptan Amerika: Kış Askeri", BrowsePatterns::marvel, true},
      {"Thorn", BrowsePatterns::marvel, false},
      {"Yenilmezler: Sonsuzluk Savaşı", BrowsePatterns::marvel, true},
      {"Aksiyon & Macera", BrowsePatterns::action, true},
      {"Aksiyonlar", BrowsePatterns::action, false},
      {"Yüzüklerin Efendisi", BrowsePatterns::fantasyFranchise, true},
      {"Fantastik", BrowsePatterns::fantasy, true},
      {"Bilim-Kurgu", BrowsePatterns::scienceFiction, true},
      {"Sci-Fi", BrowsePatterns::scienceFiction, true},
  };
  for (const Case& c : cases) {
    // The patterns are written for folded text, so the fold has to come before the search.
    EXPECT_EQ(regexSearch(Discovery::foldedWords(c.text), c.pattern), c.matches) << c.text;
  }
}

TEST(DiscoverySeriesTabTest, PrimaryCategoryRowsAndOther) {
  {
    const Discovery::Presentation p =
        Discovery::presentation(MediaKind::series, catalogue(0, 10), day);
    EXPECT_THAT(p.hero, IsEmpty());
    // Ten series fit into the first row, which holds up to twelve, so nothing is left to form a
    // category row.
    ASSERT_THAT(shelfIDs(p.shelves), ElementsAre("series-primary"));
    EXPECT_EQ(p.shelves[0].title, "Günün Seçkisi");
    EXPECT_EQ(p.shelves[0].items.size(), 10u);
  }
  {
    std::vector<CatalogItem> items = catalogue(20, 70, 2019);  // films are left out
    const Discovery::Presentation p = Discovery::presentation(MediaKind::series, items, day);
    EXPECT_THAT(p.hero, IsEmpty());
    // Six categories compete for four category rows, and what remains goes to the last row. With
    // 12 in the first row and at most 48 in the category rows, at least 10 of the 70 series end up
    // there.
    ASSERT_THAT(shelfIDs(p.shelves),
                ElementsAre("series-primary", "series-category-0", "series-category-1",
                            "series-category-2", "series-category-3", "series-other"));
    EXPECT_EQ(p.shelves[0].items.size(), 12u);
    std::size_t total = 0;
    std::set<std::string> titles;
    for (const Shelf& shelf : p.shelves) {
      total += shelf.items.size();
      for (const CatalogItem& item : shelf.items) EXPECT_EQ(item.kind, MediaKind::series);
      if (shelf.id.starts_with("series-category-")) {
        EXPECT_LE(shelf.items.size(), 12u);
        titles.insert(shelf.title);
        for (const CatalogItem& item : shelf.items) EXPECT_EQ(item.categoryName, shelf.title);
      }
    }
    // The row sizes add up to the number of series passed in, so none is dropped by the limits and
    // the 20 films are not counted.
    EXPECT_EQ(total, 70u);
    EXPECT_EQ(titles.size(), 4u);
    EXPECT_EQ(p.shelves.back().title, "Diğer Diziler");
  }
}

TEST(DiscoverySeriesTabTest, GoldenRowsForAFixedDay) {
  // Ids run from 1 to 20 and the categories take turns, giving seven Dram, seven Komedi and six
  // without a category. No item has artwork, so artwork cannot affect the expected order.
  std::vector<CatalogItem> items;
  const char* categories[] = {"Dram", "Komedi", ""};
  for (int i = 0; i < 20; ++i) {
    items.push_back(series(std::to_string(i + 1), "Dizi " + std::to_string(i), categories[i % 3]));
  }
  const Discovery::Presentation p = Discovery::presentation(MediaKind::series, items, day);
  // The first row takes the categories in turn: 2 is Komedi, 18 has none, 19 is Dram, 17 is Komedi
  // again. Twelve places give four to each category, leaving 3, 2 and 3 items for the rows below,
  // which follow the same category order.
  ASSERT_THAT(shelfIDs(p.shelves), ElementsAre("series-primary", "series-category-0",
                                               "series-category-1", "series-category-2"));
  // Computed independently from the rules; any change here changes every user's screen.
  EXPECT_THAT(ids(p.shelves[0].items),
              ElementsAre("2", "18", "19", "17", "9", "7", "5", "12", "10", "8", "15", "16"));
  EXPECT_EQ(p.shelves[1].title, "Komedi");
  EXPECT_THAT(ids(p.shelves[1].items), ElementsAre("20", "11", "14"));
  // Series with an empty category name still get a row of their own, under this substitute title.
  EXPECT_EQ(p.shelves[2].title, "Diğer");
  EXPECT_THAT(ids(p.shelves[2].items), ElementsAre("6", "3"));
  EXPECT_EQ(p.shelves[3].title, "Dram");
  EXPECT_THAT(ids(p.shelves[3].items), ElementsAre("13", "4", "1"));
}

TEST(DiscoveryLiveTabTest, OneShelfPerCategoryInTheFixedOrder) {
  std::vector<CatalogItem> live = liveChannels();
  // Reversing the input shows that the row order comes from the fixed category list and not from
  // the order in which channels arrive.
  std::reverse(live.begin(), live.end());
  std::vector<CatalogItem> items = catalogue(5, 5);  // other kinds are left out
  items.insert(items.end(), live.begin(), live.end());
  const Discovery::Presentation p = Discovery::presentation(MediaKind::live, items, day);
  EXPECT_THAT(p.hero, IsEmpty());
  ASSERT_THAT(shelfIDs(p.shelves), ElementsAre("live-national", "live-news", "live-sports",
                                               "live-kids", "live-documentary", "live-music",
                                               "live-local", "live-radio", "live-adult"));
  EXPECT_EQ(p.shelves[0].title, "Ulusal");
  EXPECT_EQ(p.shelves.back().title, "+18");
  // Each row keeps the line-up order.
  std::vector<CatalogItem> national;
  for (const CatalogItem& item : LiveLineup::order(live)) {
    // The expected row is the sorted line-up filtered to one category, so this also checks that
    // splitting into rows does not reorder channels.
    if (LiveLineup::info(item).categoryID == "national") national.push_back(item);
  }
  EXPECT_EQ(p.shelves[0].items, national);
  EXPECT_EQ(p.shelves[0].items.front().id, "6");
}

TEST(DiscoveryShelfHelpersTest, MakeShelfPrefersUnusedItems) {
  // Odd ids have artwork: twelve of the 25. All titles are the same, yet a full row is expected,
  // so this helper does not merge items by title.
  std::vector<CatalogItem> items;
  for (int i = 0; i < 25; ++i) {
    items.push_back(movie(std::to_string(i), "F", "", i % 2 ? "x" : ""));
  }
  // Entries are the kind, a colon and the id. Ids 1 and 3 are marked as used, which makes 5 the
  // first fresh item with artwork.
  std::set<std::string> used = {"movie:1", "movie:3"};
  const auto shelf = Discovery::makeShelf("id", "Başlık", items, used);
  ASSERT_TRUE(shelf.has_value());
  EXPECT_EQ(shelf->items.size(), 18u);
  EXPECT_EQ(shelf->items.front().id, "5");  // artwork first, used ones passed over
  // makeShelf adds what it shows to the caller's set: the 2 earlier entries plus 18 shown items
  // make 20. Later rows rely on this to pass over them.
  EXPECT_EQ(used.size(), 20u);
  // An empty list gives no shelf at all, unlike a list whose items are all used.
  EXPECT_FALSE(Discovery::makeShelf("id", "Başlık", {}, used).has_value());
  // Everything used: the shelf shows the items again.
  std::set<std::string> all = {"movie:1"};
  const auto again = Discovery::makeShelf("id", "Başlık", {items[1]}, all);
  ASSERT_TRUE(again.has_value());
  EXPECT_THAT(ids(again->items), ElementsAre("1"));

  // The limit applies after the artwork sort, so "a" drops out although it came first. Items with
  // artwork keep their input order.
  EXPECT_THAT(ids(Discovery::artworkFirst(
                  {movie("a", "", "", ""), movie("b", "", "", "x"), movie("c", "", "", "y")}, 2)),
              ElementsAre("b", "c"));
}

}  // namespace
}  // namespace velmora
