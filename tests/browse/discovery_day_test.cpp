/*
 * Pins down how a calendar day decides what the browsing screens show. A date becomes an Istanbul
 * day key, the key seeds a hash, and the hash orders items and groups; the daily mix, the unique
 * films and the heroes build on that order, while shelfSplit cuts a list in the order it is given.
 * The same day and the same distinct items must give the same result. Expected values are literals
 * for fixed days or are rebuilt from the smaller functions, for example a mix from the daily order
 * of its groups.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/browse/discovery.h"
#include "discovery_test_support.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;
using testing_support::ids;
using testing_support::movie;
using testing_support::series;
using testing_support::utc;

// The key changes at local midnight, which is 21:00 UTC in the 2026 rows.
TEST(DiscoveryDayKeyTest, IsTheCalendarDayInIstanbul) {
  struct Case {
    const char* what;
    Date day;
    const char* key;
  };
  // In winter 2015 the offset was two hours: 21:30 UTC is 23:30 and still 31 December, where a
  // fixed three hours would already give 1 January. Dates without a finite value must still yield
  // a key, because the key seeds everything that follows.
  const Case cases[] = {
      {"20:59 UTC is 23:59 in Istanbul", utc(2026, 3, 1, 20, 59), "2026-03-01"},
      {"21:00 UTC is midnight in Istanbul", utc(2026, 3, 1, 21, 0), "2026-03-02"},
      {"one second before midnight", utc(2026, 3, 1, 20, 59, 59), "2026-03-01"},
      {"00:01 Istanbul", utc(2026, 2, 28, 21, 1), "2026-03-01"},
      {"23:59 Istanbul", utc(2026, 3, 1, 20, 59), "2026-03-01"},
      {"new year's eve at 21:00 UTC", utc(2025, 12, 31, 21, 0), "2026-01-01"},
      {"leap day", utc(2028, 2, 29, 12, 0), "2028-02-29"},
      // Before 2016 Turkey kept UTC+2 in winter: the zone's history counts, not a fixed offset.
      {"winter 2015, 22:30 UTC", utc(2015, 12, 31, 22, 30), "2016-01-01"},
      {"winter 2015, 21:30 UTC", utc(2015, 12, 31, 21, 30), "2015-12-31"},
      {"the reference date", 0.0, "2001-01-01"},
      {"NaN falls back to the reference date", std::numeric_limits<double>::quiet_NaN(),
       "2001-01-01"},
      {"infinity falls back to the reference date", std::numeric_limits<double>::infinity(),
       "2001-01-01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Discovery::dayKey(c.day), c.key) << c.what;
  }
}

// Hashing bytes or whole code points instead of UTF-16 units would change the values of the
// non-ASCII rows, and with them the daily order. An ill-formed byte and U+FFFD share one hash
// because the first is replaced by the second.
TEST(DiscoveryDailyHashTest, HashesUTF16CodeUnits) {
  struct Case {
    const char* text;
    std::uint32_t hash;
  };
  // Reference values computed independently over the UTF-16 form.
  const Case cases[] = {
      {"", 1572119809u},
      {"abc", 2496925249u},
      {"ş", 319233520u},             // one code unit, U+015F
      {"😀", 327550071u},             // a surrogate pair
      {"\xff", 107045896u},          // ill-formed: hashed as U+FFFD
      {"\xef\xbf\xbd", 107045896u},  // U+FFFD itself
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Discovery::dailyHash(c.text), c.hash) << c.text;
  }
  // The length is passed because the text contains a zero character, at which a plain literal
  // would end: 10 characters of date, 1 zero and 10 of "movie:4711" make 21.
  EXPECT_EQ(Discovery::dailyHash(std::string("2026-03-01\0movie:4711", 21)), 2987860968u);
}

// The kind is part of the key, so a film and a series of the same name stay apart. Blanks at the
// edges go and inner runs shrink to one space, so a title of blanks only gives the same key as an
// empty one.
TEST(DiscoveryKeysTest, TitleKeysCollapseBlanksAndCase) {
  struct Case {
    CatalogItem item;
    const char* key;
  };
  const Case cases[] = {
      {movie("1", " The  Matrix "), "movie:the matrix"},
      {movie("1", "the matrix"), "movie:the matrix"},
      {movie("1", "The\tMatrix\n"), "movie:the matrix"},
      {movie("1", "Matrix"), "movie:matrix"},
      {series("1", "The Matrix"), "series:the matrix"},
      {movie("1", ""), "movie:"},
      {movie("1", "   "), "movie:"},
      // Turkish letters lower-case without a Turkish locale: İ keeps its dot as a mark.
      {movie("1", "ŞAHSİYET"), "movie:şahsi\u0307yet"},
      {movie("1", "KIŞ UYKUSU"), "movie:kiş uykusu"},
      {movie("1", "ığdır"), "movie:ığdır"},
      {movie("1", "ÇOCUK ĞÖÜ"), "movie:çocuk ğöü"},
      // NFKC first: full-width letters and the no-break space are plain ones.
      {movie("1", "ＡＢＣ\u00a0 Film"), "movie:abc film"},
      // A decomposed Ö composes.
      {movie("1", "O\u0308lu\u0308m"), "movie:ölüm"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Discovery::titleKey(c.item), c.key) << c.item.title;
  }
  // Film 4711 and series 4711 would have different id keys. An empty category name reads as
  // "Diğer", the name under which such items are also grouped.
  EXPECT_EQ(Discovery::idKey(movie("4711", "x")), "movie:4711");
  EXPECT_EQ(Discovery::categoryName(movie("1", "x", "")), "Diğer");
  EXPECT_EQ(Discovery::categoryName(movie("1", "x", "Dram")), "Dram");
}

// The ASCII shortcut must agree with the Unicode path for every ASCII character.
TEST(DiscoveryKeysTest, AsciiShortcutAgreesWithUnicodePath) {
  // Starts at the zero character, which the one-character string keeps. The tested character
  // stands between letters, so trimming at the edges plays no part.
  for (int c = 0; c < 0x80; ++c) {
    const std::string middle(1, static_cast<char>(c));
    const std::string ascii = Discovery::titleKey(movie("1", "Ab" + middle + "Cd"));
    // The final é is what forces the Unicode path; apart from it, both titles are the same.
    const std::string unicode = Discovery::titleKey(movie("1", "Ab" + middle + "Cdé"));
    EXPECT_EQ(ascii + "é", unicode) << "character " << c;
  }
}

// Golden order for a fixed input and day: any change here changes what every user sees.
TEST(DiscoveryDailyOrderTest, GoldenOrder) {
  // The film and the series with id 12 show that the kind enters the score: on both days they land
  // in different places.
  const std::vector<CatalogItem> items = {
      movie("4711", "The Matrix", "Aksiyon"),
      movie("12", "Kış Uykusu", "Dram"),
      series("12", "Ezel", "Dram"),
      movie("9", "Recep İvedik", "Komedi"),
      testing_support::entry(MediaKind::live, "101", "TRT 1", "Ulusal"),
      movie("10", "Ağır Roman", ""),
      series("7", "Şahsiyet", "Gerilim"),
      movie("8000", "Ölümlü Dünya", "Çocuk"),
  };
  // Compares id keys rather than ids, since the id 12 occurs twice.
  const auto keys = [](const std::vector<CatalogItem>& list) {
    std::vector<std::string> out;
    for (const CatalogItem& item : list) out.push_back(Discovery::idKey(item));
    return out;
  };
  EXPECT_THAT(keys(Discovery::dailyOrder(items, "2026-03-01")),
              ElementsAre("movie:9", "live:101", "movie:12", "movie:10", "series:7", "series:12",
                          "movie:4711", "movie:8000"));
  EXPECT_THAT(keys(Discovery::dailyOrder(items, "2026-03-02")),
              ElementsAre("movie:4711", "movie:8000", "live:101", "movie:9", "series:7", "movie:10",
                          "series:12", "movie:12"));
  // The input order does not matter.
  std::vector<CatalogItem> reversed(items.rbegin(), items.rend());
  // Holds because all id keys differ here; only items with equal keys can fall back to their place
  // in the input.
  EXPECT_EQ(Discovery::dailyOrder(reversed, "2026-03-01"),
            Discovery::dailyOrder(items, "2026-03-01"));
}

TEST(DiscoveryDailyOrderTest, EqualScoresFallBackToCategoryTitleThenInputOrder) {
  // One id key listed several times: the score and id key tie.
  const std::vector<CatalogItem> items = {
      movie("5", "Zeta", "Dram", "a"),
      movie("5", "Alfa", "Dram", "b"),
      movie("5", "Alfa", "Aksiyon", "c"),
      movie("5", "alfa", "Dram", "d"),
  };
  // All four films have the id 5, so the artwork serves as the label that tells them apart.
  std::vector<std::string> artwork;
  for (const CatalogItem& item : Discovery::dailyOrder(items, "2026-03-01")) {
    artwork.push_back(item.artworkURL);
  }
  // Aksiyon before Dram; within Dram "alfa" before "zeta"; the two "alfa" keep input order.
  EXPECT_THAT(artwork, ElementsAre("c", "b", "d", "a"));
}

// The lowest score comes first, so Komedi with 225039311 opens the day and Dram with 4076345414
// closes it.
TEST(DiscoveryDailyGroupOrderTest, OrdersByGroupHash) {
  // Scores of "<seed>\0group\0<name>" for 2026-03-01: Komedi 225039311, Diğer 2120269062,
  // Gerilim 2351566340, Aksiyon 2570092105, Dram 4076345414.
  EXPECT_THAT(
      Discovery::dailyGroupOrder({"Dram", "Aksiyon", "Gerilim", "Diğer", "Komedi"}, "2026-03-01"),
      ElementsAre("Komedi", "Diğer", "Gerilim", "Aksiyon", "Dram"));
}

// The groups of the mix, named after the order in which the day visits them.
struct MixFixture {
  std::vector<CatalogItem> items;
  // Index g is the g-th group the day visits, not the g-th name in the alphabet.
  std::vector<std::vector<CatalogItem>> groupsInDailyOrder;  // each in daily order
};

// Asks for the day's visiting order of the names first and only then fills the groups, so sizes[g]
// is the size of the g-th group visited. A test can thus state sizes without knowing how the names
// hash.
MixFixture mixFixture(const std::vector<std::size_t>& sizes, const std::string& seed) {
  std::vector<std::string> names;
  for (std::size_t g = 0; g < sizes.size(); ++g) names.push_back("Kategori " + std::to_string(g));
  const std::vector<std::string> visited = Discovery::dailyGroupOrder(names, seed);
  MixFixture fixture;
  // Ids keep counting across groups, so each film has its own id and tests may compare by id
  // alone.
  int id = 1;
  for (std::size_t g = 0; g < sizes.size(); ++g) {
    std::vector<CatalogItem> group;
    for (std::size_t i = 0; i < sizes[g]; ++i) {
      const std::string number = std::to_string(id++);
      group.push_back(movie(number, "Film " + number, visited[g]));
    }
    fixture.items.insert(fixture.items.end(), group.begin(), group.end());
    // Ordering a group by itself gives the order its films also have among all films, because a
    // film's score comes from the seed and its id key.
    fixture.groupsInDailyOrder.push_back(Discovery::dailyOrder(group, seed));
  }
  // Interleave the list so that the input order says nothing.
  std::reverse(fixture.items.begin(), fixture.items.end());
  return fixture;
}

// "Çocuk" with a composed Ç and with C plus a cedilla mark are the same name, so items 1 and 3
// share a group and either spelling finds it. Item 4 has no category and makes "Diğer" the third
// group.
TEST(DiscoveryCategoryGroupsTest, SpellingsOfOneNameAreOneGroup) {
  const std::vector<CatalogItem> items = {series("1", "A", "Çocuk"), series("2", "B", "Dram"),
                                          series("3", "C", "C\u0327ocuk"), series("4", "D")};
  const auto groups = Discovery::categoryGroups(items);
  ASSERT_EQ(groups.size(), 3u);
  ASSERT_TRUE(groups.contains("C\u0327ocuk"));
  EXPECT_EQ(groups.find("C\u0327ocuk")->first, "Çocuk");  // the first item's spelling
  for (const char* name : {"Çocuk", "C\u0327ocuk"}) {
    EXPECT_THAT(ids(groups.at(name)), ElementsAre("1", "3")) << name;
  }
  EXPECT_THAT(ids(groups.at("Diğer")), ElementsAre("4"));
}

// With sizes 1, 5 and 20, the first round takes one film from each group. The single-film group is
// then empty, the other two alternate, and once the second has given its five the third fills up
// to 12. It has given six by then, so its run covers indexes 6 to 17 and two films are left: 12 +
// 12 + 2 = 26.
TEST(DiscoveryDailyMixTest, RoundRobinThenRunsThenRest) {
  const std::string seed = "2026-03-01";
  const MixFixture f = mixFixture({1, 5, 20}, seed);
  const auto& B = f.groupsInDailyOrder[0];
  const auto& A = f.groupsInDailyOrder[1];
  const auto& C = f.groupsInDailyOrder[2];
  std::vector<CatalogItem> expected = {B[0], A[0], C[0], A[1], C[1], A[2],
                                       C[2], A[3], C[3], A[4], C[4], C[5]};
  for (int i = 6; i < 18; ++i) expected.push_back(C[i]);  // the run of C
  expected.push_back(C[18]);                              // the rest
  expected.push_back(C[19]);
  EXPECT_EQ(ids(Discovery::dailyMix(f.items, seed)), ids(expected));
}

// 100 films split into 12 from the round robin, 4 runs of 12 and 40 left over. The fifth group
// gets no run, so the 18 films it still has all go to the rest.
TEST(DiscoveryDailyMixTest, RunsCoverOnlyTheFirstFourGroups) {
  const std::string seed = "2026-03-01";
  const MixFixture f = mixFixture({20, 20, 20, 20, 20}, seed);
  const std::vector<CatalogItem> mixed = Discovery::dailyMix(f.items, seed);
  // Stops the test on a wrong size, since the iterators 60 places in would otherwise leave the
  // vector.
  ASSERT_EQ(mixed.size(), 100u);
  std::vector<CatalogItem> expected;
  for (int pass = 0; pass < 3; ++pass) {  // 12 in round robin: 5 + 5 + 2
    // The size check ends the third pass after two groups: 5 + 5 + 2 = 12.
    for (int g = 0; g < 5 && expected.size() < 12; ++g) {
      expected.push_back(f.groupsInDailyOrder[g][pass]);
    }
  }
  // Groups 0 and 1 gave three, groups 2 to 4 two: runs continue from there.
  for (int g = 0; g < 4; ++g) {
    // Where a run starts depends on how many films the round robin already took from that group. A
    // fixed start would repeat a film or skip one.
    const std::size_t from = g < 2 ? 3 : 2;
    for (std::size_t i = from; i < from + 12; ++i) expected.push_back(f.groupsInDailyOrder[g][i]);
  }
  EXPECT_EQ(ids(std::vector<CatalogItem>(mixed.begin(), mixed.begin() + 60)), ids(expected));
  // The rest keeps the plain daily order.
  std::vector<CatalogItem> rest;
  // Removes the 60 films already placed from the daily order; what is left must follow in just
  // that order, without regard to groups.
  for (const CatalogItem& item : Discovery::dailyOrder(f.items, seed)) {
    if (std::none_of(expected.begin(), expected.end(),
                     [&](const CatalogItem& e) { return e.id == item.id; })) {
      rest.push_back(item);
    }
  }
  EXPECT_EQ(ids(std::vector<CatalogItem>(mixed.begin() + 60, mixed.end())), ids(rest));
}

TEST(DiscoveryDailyMixTest, OneCategoryIsPlainDailyOrderAndNothingIsLost) {
  std::vector<CatalogItem> items;
  for (int i = 0; i < 40; ++i) items.push_back(movie(std::to_string(i), "F", "Dram"));
  // With a single group, the round robin, the run and the rest all draw from the same ordered list
  // one after another, so joining them changes nothing.
  EXPECT_EQ(Discovery::dailyMix(items, "2026-05-05"), Discovery::dailyOrder(items, "2026-05-05"));
  EXPECT_THAT(Discovery::dailyMix({}, "2026-05-05"), IsEmpty());

  // Keys listed twice, in two categories, are handed out exactly twice.
  std::vector<CatalogItem> twice = {movie("1", "A", "X"), movie("1", "A", "Y"),
                                    movie("2", "B", "X"), movie("3", "C", "Z")};
  // Twenty more films bring the list to 24, beyond the 12 of the round robin, so the repeated key
  // also has to survive the later stages.
  for (int i = 10; i < 30; ++i) twice.push_back(movie(std::to_string(i), "D", "W"));
  const std::vector<CatalogItem> mixed = Discovery::dailyMix(twice, "2026-05-05");
  std::vector<std::string> mixedKeys, inputKeys;
  for (const CatalogItem& item : mixed) mixedKeys.push_back(item.key());
  for (const CatalogItem& item : twice) inputKeys.push_back(item.key());
  // Ignores order but counts repeats: film 1 is listed in X and in Y and must come out twice. A
  // lost item or an extra copy fails.
  EXPECT_THAT(mixedKeys, UnorderedElementsAreArray(inputKeys));
}

// The first 12 items form the lead, then up to four groups of at most 12 are filled, and the
// remainder goes to the rest. For 30 items in 6 categories, 18 remain after the lead, three per
// category: four groups take 12 and 6 are left. With one category and 40 items it is 12, 12 and
// 16.
TEST(DiscoveryShelfSplitTest, LeadGroupsAndRest) {
  struct Case {
    const char* what;
    int count;
    int categories;
    std::size_t lead;
    std::vector<std::size_t> groupSizes;
    std::size_t rest;
  };
  const Case cases[] = {
      {"fewer than a lead", 10, 3, 10, {}, 0},
      {"exactly a lead", 12, 3, 12, {}, 0},
      {"30 items in 6 categories", 30, 6, 12, {3, 3, 3, 3}, 6},
      {"one category overflows", 40, 1, 12, {12}, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CatalogItem> items;
    for (int i = 0; i < c.count; ++i) {
      // Deals the items to the categories in turn. Ids and titles all differ, so none is dropped
      // as a duplicate and the joined size must equal the count.
      items.push_back(series(std::to_string(i), "Dizi " + std::to_string(i),
                             "K" + std::to_string(i % c.categories)));
    }
    const Discovery::ShelfSplit split = Discovery::shelfSplit(items, MediaKind::series, {});
    EXPECT_EQ(split.lead.size(), c.lead);
    std::vector<std::size_t> sizes;
    for (const auto& group : split.groups) sizes.push_back(group.items.size());
    EXPECT_EQ(sizes, c.groupSizes);
    EXPECT_EQ(split.rest.size(), c.rest);
    // The joined split is the picks in order.
    EXPECT_EQ(Discovery::joinedSplit(split).size(), static_cast<std::size_t>(c.count));
  }
}

// Items 0 to 11 are the lead. Item 12 opens K0, item 13 K1, and so on until four groups are open.
// K4 and K5 come too late, so their items 16, 17, 22, 23, 28 and 29 form the rest, in list order.
TEST(DiscoveryShelfSplitTest, GroupsOpenInOrderAndOverflowGoesToRest) {
  std::vector<CatalogItem> items;
  for (int i = 0; i < 30; ++i) {
    items.push_back(
        movie(std::to_string(i), "Film " + std::to_string(i), "K" + std::to_string(i % 6)));
  }
  const Discovery::ShelfSplit split = Discovery::shelfSplit(items, MediaKind::movie, {});
  // Ends the test before the indexes up to 3 are used on a shorter list.
  ASSERT_EQ(split.groups.size(), 4u);
  EXPECT_EQ(split.groups[0].name, "K0");
  EXPECT_THAT(ids(split.groups[0].items), ElementsAre("12", "18", "24"));
  EXPECT_EQ(split.groups[3].name, "K3");
  EXPECT_THAT(ids(split.rest), ElementsAre("16", "17", "22", "23", "28", "29"));
}

TEST(DiscoveryShelfSplitTest, DropsOtherKindsDuplicatesAndExcludedItems) {
  const std::vector<CatalogItem> items = {
      movie("1", "The Matrix"),    movie("2", "The  matrix"),  // same title key: dropped
      movie("1", "Another Title"),                             // same id key: dropped
      series("3", "Ezel"),                                     // other kind
      movie("4", "Ezel"),          movie("5", "Excluded By Title"),
      movie("6", "Kept"),          movie("7", "Excluded By Id"),
  };
  // An exclusion works through the title key or the id key, and both include the kind. Film 5 goes
  // by title and film 7 by id, but the series with id 6 and the title "Kept" does not remove the
  // film that has the same id and title.
  const std::vector<CatalogItem> excluding = {movie("90", "excluded by  title"),
                                              movie("7", "Other Name"), series("6", "Kept")};
  const Discovery::ShelfSplit split = Discovery::shelfSplit(items, MediaKind::movie, excluding);
  // Film 4 stays although a series is also called "Ezel".
  EXPECT_THAT(ids(split.lead), ElementsAre("1", "4", "6"));
  EXPECT_THAT(split.groups, IsEmpty());
  EXPECT_THAT(split.rest, IsEmpty());
}

TEST(DiscoveryShelfSplitTest, ItemsWithoutCategoryGroupAsDiger) {
  std::vector<CatalogItem> items;
  // Twelve films fill the lead, so the thirteenth is the one that opens a group.
  for (int i = 0; i < 13; ++i) items.push_back(movie(std::to_string(i), "F" + std::to_string(i)));
  const Discovery::ShelfSplit split = Discovery::shelfSplit(items, MediaKind::movie, {});
  ASSERT_EQ(split.groups.size(), 1u);
  EXPECT_EQ(split.groups[0].name, "Diğer");
}

// Only the first withArtwork films get an image. Ids start at 100, all films share one category,
// and the default year is the one the heroes feature.
std::vector<CatalogItem> featuredMovies(int count, int withArtwork, std::int64_t year = 2026) {
  std::vector<CatalogItem> items;
  for (int i = 0; i < count; ++i) {
    items.push_back(movie(std::to_string(100 + i), "Film " + std::to_string(i), "Dram",
                          i < withArtwork ? "https://img/" + std::to_string(i) : "", year));
  }
  return items;
}

TEST(DiscoveryHeroTest, MovieHeroTakesAThirdOfTheFeaturedYear) {
  struct Case {
    int count, withArtwork;
    std::size_t hero;
  };
  // The size is a third of the films, at least one and at most five: 2 films give 1, 9 give 3 and
  // 20 give 5. The third is taken before films without artwork are passed over: 9 films of which 2
  // have artwork give 2, while a third of 2 would give only 1.
  const Case cases[] = {{0, 0, 0},   {1, 1, 1},     {2, 2, 1}, {3, 3, 1}, {9, 9, 3},
                        {20, 20, 5}, {100, 100, 5}, {9, 2, 2}, {9, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " films, " << c.withArtwork << " with artwork");
    const auto hero = Discovery::movieHero(featuredMovies(c.count, c.withArtwork));
    EXPECT_EQ(hero.size(), c.hero);
    for (const CatalogItem& item : hero) EXPECT_FALSE(item.artworkURL.empty());
  }
  // Other years never appear and do not count.
  EXPECT_THAT(Discovery::movieHero(featuredMovies(20, 20, 2025)), IsEmpty());
  // Two films of the featured year among 30 older ones still give a hero of one film. Counting all
  // 32 would have left room for both.
  auto mixed = featuredMovies(2, 2);
  const auto older = featuredMovies(30, 30, 2025);
  mixed.insert(mixed.end(), older.begin(), older.end());
  EXPECT_THAT(ids(Discovery::movieHero(mixed)), ElementsAre("100"));
}

TEST(DiscoveryHeroTest, HomeHeroCountsCandidatesWithoutArtwork) {
  const std::string seed = "2026-03-01";
  struct Case {
    int count, withArtwork;
    std::size_t hero;
  };
  // With 30 candidates the limit is five, but only three have artwork, so three are shown;
  // counting just those with artwork would allow one. The minimum of one gives way when no
  // candidate has artwork.
  const Case cases[] = {{8, 8, 2}, {8, 1, 1}, {1, 1, 1}, {1, 0, 0}, {15, 15, 5}, {30, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.count << " candidates, " << c.withArtwork << " with artwork");
    const auto hero = Discovery::homeHero(featuredMovies(c.count, c.withArtwork), seed);
    EXPECT_EQ(hero.size(), c.hero);
    for (const CatalogItem& item : hero) EXPECT_FALSE(item.artworkURL.empty());
  }
}

TEST(DiscoveryHeroTest, DuplicateTitlesAppearOnce) {
  const std::vector<CatalogItem> items = {
      movie("1", "The Matrix", "Aksiyon", "https://img/1", 2026),
      movie("2", "the  matrix", "Aksiyon", "https://img/2", 2026),
      movie("3", "Matrix", "Aksiyon", "https://img/3", 2026),
  };
  // Noon UTC falls on the same day in Istanbul, so the seed is "2026-03-01".
  const std::string seed = Discovery::dayKey(utc(2026, 3, 1, 12));
  const auto unique = Discovery::uniqueMovies(items, seed);
  EXPECT_EQ(unique.size(), 2u);  // "Matrix" is a different title
  // The home hero walks candidates that were split already, but it drops duplicates itself too.
  const auto hero = Discovery::homeHero(items, seed);
  // Three candidates allow one hero film.
  EXPECT_EQ(hero.size(), 1u);
  const auto candidates = Discovery::homeCandidates(items, seed);
  EXPECT_EQ(candidates.size(), 2u);
}

TEST(DiscoveryHeroTest, UniqueMoviesLetALaterListingWithArtworkStandIn) {
  const std::string seed = "2026-03-01";
  // Find a pair whose mix puts the listing without artwork first.
  std::vector<CatalogItem> pair = {movie("1", "Ezel", "Dram", ""),
                                   movie("2", "EZEL", "Dram", "https://img/2")};
  // The order of the pair depends on the hash of the ids, so the loop tries new ids for the
  // listing without artwork until it comes first. Ids start at 3 and so never equal the other
  // listing's 2.
  for (int id = 3; Discovery::dailyMix(pair, seed).front().artworkURL != ""; ++id) {
    pair[0].id = std::to_string(id);
  }
  ASSERT_EQ(Discovery::dailyMix(pair, seed).front().artworkURL, "");
  std::vector<CatalogItem> items = pair;
  for (int i = 10; i < 20; ++i)
    items.push_back(movie(std::to_string(i), "F" + std::to_string(i), "Dram", "x"));
  // All films are in "Dram", so the mix is the plain daily order and the pair keeps its relative
  // order among the ten added films.
  const auto mixed = Discovery::dailyMix(items, seed);
  const auto unique = Discovery::uniqueMovies(items, seed);
  // One film fewer, because "Ezel" and "EZEL" have the same title key.
  ASSERT_EQ(unique.size(), items.size() - 1);
  // The slot of the first listing shows the second one.
  std::size_t slot = 0;
  while (mixed[slot].id != pair[0].id) ++slot;
  // The index found in the mix is also valid here: the dropped listing comes after this slot, so
  // nothing before it has moved.
  EXPECT_EQ(unique[slot].id, "2");
  // Same id, later listing with artwork: also replaced.
  const auto byID =
      Discovery::uniqueMovies({movie("5", "A", "Dram", ""), movie("5", "B", "Dram", "y")}, seed);
  // The titles "A" and "B" differ, so here it is the id alone that joins the two listings.
  ASSERT_EQ(byID.size(), 1u);
  EXPECT_EQ(byID[0].artworkURL, "y");
}

// A list of films only goes through uniqueMovies and movieHero. A single item of another kind
// sends the whole list through homeCandidates and homeHero instead.
TEST(DiscoveryHeroTest, HeroPicksThePathByTheKindsOfTheList) {
  const Date day = utc(2026, 3, 1, 12);
  EXPECT_THAT(Discovery::hero({}, day), IsEmpty());
  const auto movies = featuredMovies(9, 9);
  EXPECT_EQ(Discovery::hero(movies, day),
            Discovery::movieHero(Discovery::uniqueMovies(movies, "2026-03-01")));

  // One series among nine films is enough to change the path. All ten count as candidates, and a
  // third of ten gives the three items expected below.
  auto withSeries = movies;
  withSeries.push_back(series("77", "Ezel", "Dram", "https://img/s", 2026));
  const auto candidates = Discovery::homeCandidates(withSeries, "2026-03-01");
  EXPECT_EQ(candidates.size(), 10u);
  EXPECT_EQ(Discovery::hero(withSeries, day), Discovery::homeHero(candidates, "2026-03-01"));
  EXPECT_EQ(Discovery::hero(withSeries, day).size(), 3u);
  // Episodes take the home path and are never candidates.
  EXPECT_THAT(
      Discovery::hero({testing_support::entry(MediaKind::episode, "1", "B", "", "x", 2026)}, day),
      IsEmpty());
}

// 05:00 and 20:59 UTC are 08:00 and 23:59 of the same day in Istanbul, and 21:00 UTC starts the
// next one. The hero must hold until that minute and then change.
TEST(DiscoveryHeroTest, SameDaySameHeroNextDayMovesOn) {
  const auto movies = featuredMovies(60, 60);
  const auto morning = Discovery::hero(movies, utc(2026, 3, 1, 5));
  // Makes sure the comparisons below are not between empty lists: a third of 60 films is 20, cut
  // to five.
  EXPECT_EQ(morning.size(), 5u);
  EXPECT_EQ(Discovery::hero(movies, utc(2026, 3, 1, 20, 59)), morning);
  EXPECT_NE(Discovery::hero(movies, utc(2026, 3, 1, 21, 0)), morning);
  std::vector<CatalogItem> reversed(movies.rbegin(), movies.rend());
  // All ids differ, so reversing the list must not change the choice.
  EXPECT_EQ(Discovery::hero(reversed, utc(2026, 3, 1, 5)), morning);
}

}  // namespace
}  // namespace velmora
