/*
 * Follows a film listing through the two stages of the Turkish catalogue. The first stage, entry,
 * takes an item and its stream's JSON, rejects films with evidence of another language or of mere
 * subtitles, and works out the keys that identify the film. The second stage, merge, groups
 * entries by those keys and returns one item per film, with the other listings kept as aliases and
 * extra categories. The text helpers beneath them, for numeric ordering and for a trailing year,
 * are tested directly. Merge tests build their entries by hand, so the two stages can fail
 * independently.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/json/json_readers.h"
#include "core/movies/turkish_movie_catalog.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using TurkishMovieCatalog::Entry;

// The category name is derived from its id, which is why the merge tests can expect pairs such as
// "5" and "Kategori 5". A release year of 0 means none is known, leaving entry to look for one in
// the title.
CatalogItem film(std::string id, std::string title, std::string category = "1",
                 std::string extension = "mp4", std::string artwork = "",
                 std::int64_t releaseYear = 0) {
  return CatalogItem(id, MediaKind::movie, title, category, "Kategori " + category, artwork,
                     extension, "acct:v1", "", 0, 0, "", "", releaseYear);
}

// Takes the stream as JSON text and passes the parsed object to entry, so a table row can show
// exactly what the catalogue reads.
std::optional<Entry> entryOf(CatalogItem item, const std::string& stream) {
  const JSONObjectReply reply = jsonObject(stream);
  return TurkishMovieCatalog::entry(std::move(item), reply.object);
}

// There are three outcomes: nothing when the film is rejected, true when its language data or
// title says Turkish audio, and false when neither says anything. A film in the last group is
// still accepted, but ranks behind an explicit one in merge.
TEST(TurkishMovieEntryTest, LanguageFieldsAndTitles) {
  struct Case {
    const char* title;
    const char* stream;
    std::optional<bool> explicitTurkish;  // nothing: rejected
  };
  // Tags are found at any depth of arrays and objects. They match as words, so "tr-TR" counts and
  // "trailer" does not, and a tag that mentions subtitles is no proof of Turkish audio. One
  // Turkish track among several is enough. The number 5 and an empty track list yield no tag, so
  // that row goes on to "language". The row with the j delimiter needs it because its text
  // contains a parenthesis followed by a quote, which would end a plain raw string.
  const Case cases[] = {
      // Language data decides whenever there is any, whatever the title says.
      {"Film", R"({"audio_languages":["EN","TR Altyazı"]})", std::nullopt},
      {"Film (Altyazılı)", R"({"audio_tracks":[{"language_code":"eng"},{"language_code":"tur"}]})",
       true},
      {"Film", R"({"audio_language":"Türkçe"})", true},
      {"Film", R"j({"audio_language":"Turkish (subtitles)"})j", std::nullopt},
      {"Film", R"({"audioLanguages":["en","tr-TR"]})", true},
      {"Film", R"({"audio":"trailer"})", std::nullopt},
      {"Film", R"({"audio_lang":{"lang":"TUR"}})", true},
      {"Film", R"({"audio":{"tags":["dolby","tr"]}})", true},
      {"Film", R"({"audioLanguage":[["en"],[{"language":"turkce"}]]})", true},
      // "language" is read only when no audio key gives a tag.
      {"Film", R"({"audio":"","language":"tr"})", true},
      {"Film", R"({"audio":"en","language":"tr"})", std::nullopt},
      {"Film", R"({"audio":5,"audio_tracks":[],"language":{"language":"Türkçe"}})", true},
      {"Film", R"({"audio":null,"language":"de"})", std::nullopt},
      // Without language data the title decides.
      {"Film Adı (2019) [TR]", "{}", true},
      {"Yüzüklerin Efendisi - Türkçe Dublaj", "{}", true},
      {"Film TR Ses", "{}", true},
      {"Film (Altyazılı)", "{}", std::nullopt},
      {"Film Türkçe Altyazı", "{}", std::nullopt},
      {"Film Orijinal Ses", "{}", std::nullopt},
      {"Film İngilizce Dublaj", "{}", std::nullopt},
      {"Film (EN)", "{}", std::nullopt},
      {"Film [Multi]", "{}", std::nullopt},
      {"Film VOSTFR", "{}", std::nullopt},
      {"Film", "{}", false},
      {"Film (2019)", "{}", false},
      {"Sessiz Gece", "{}", false},  // "ses" inside a word says nothing
  };
  for (const Case& c : cases) {
    const auto entry = entryOf(film("5", c.title), c.stream);
    SCOPED_TRACE(std::string(c.title) + " " + c.stream);
    // The assertion stops the test on a mismatch, so inside the branch below both optionals are
    // known to be filled and the expected one can be dereferenced.
    ASSERT_EQ(entry.has_value(), c.explicitTurkish.has_value());
    if (entry) {
      EXPECT_EQ(entry->explicitTurkish, *c.explicitTurkish);
    }
  }
}

// The fallback key takes the best identity available: year and title, else poster and title, else
// the stream's id. Titles are folded first: "Film Adı (2019) [TR]" loses its tag and its year,
// becomes "film adi" and gives "year:2019:film adi". "!!!" folds to nothing, so even with a poster
// it ends up as "stream:78". The TMDB id is kept separately and does not change the fallback key.
TEST(TurkishMovieEntryTest, IdentityKeys) {
  struct Case {
    CatalogItem item;
    const char* stream;
    const char* tmdb;
    const char* fallback;
    std::int64_t releaseYear;  // of the entry's item
  };
  // In the TMDB rows a number and its text form give the same id, 603. Zero, leading zeros,
  // letters, null, empty text and containers are unusable; with "0" in tmdb_id and 42 in tmdb, the
  // result is "42".
  const Case cases[] = {
      {film("5", "Film Adı (2019) [TR]"), "{}", "", "year:2019:film adi", 2019},
      {film("5", "Film Adı - 2019"), R"({"tmdb_id":"603"})", "603", "year:2019:film adi", 2019},
      {film("5", "Film Adı — 2019"), R"({"tmdb_id":603})", "603", "year:2019:film adi", 2019},
      {film("5", "Film Adı [2019] [4K] [Türkçe Dublaj]"), "{}", "", "year:2019:film adi", 2019},
      {film("5", "Film Adı (2019) | TR Dublaj"), "{}", "", "year:2019:film adi", 2019},
      // Either spelling of a mark gives one key.
      {film("5", "Yes\u0327ilc\u0327am (1975)"), "{}", "", "year:1975:yesilcam", 1975},
      {film("5", "Yeşilçam (1975)"), "{}", "", "year:1975:yesilcam", 1975},
      // The item's own year stands; a year in the title is still no part of the key.
      {film("5", "Film - 1999", "1", "mp4", "", 2001), "{}", "", "year:2001:film", 2001},
      {film("5", "Film", "1", "mp4", "", 2001), "{}", "", "year:2001:film", 2001},
      // A year not introduced by a dash or a bracket is not taken.
      {film("77", "[HD] 2020"), "{}", "", "stream:77", 0},
      {film("77", "Film: Bölüm 2!", "1", "mp4", "https://img.example.net/p.jpg"), "{}", "",
       "poster:https://img.example.net/p.jpg:film bolum 2", 0},
      {film("78", "!!!", "1", "mp4", "https://img.example.net/p.jpg"), "{}", "", "stream:78", 0},
      // Unusable TMDB ids are passed over.
      {film("5", "Film"), R"({"tmdb_id":"0","tmdb":"abc"})", "", "stream:5", 0},
      {film("5", "Film"), R"({"tmdb_id":"0","tmdb":42})", "42", "stream:5", 0},
      {film("5", "Film"), R"({"tmdb_id":null,"tmdb":"0042"})", "", "stream:5", 0},
      {film("5", "Film"), R"({"tmdb_id":"","tmdb":"42"})", "42", "stream:5", 0},
      {film("5", "Film"), R"({"tmdb":[],"tmdb_id":{}})", "", "stream:5", 0},
  };
  for (const Case& c : cases) {
    // The item is copied into the call, so the row keeps its own title for the comparison at the
    // end.
    const auto entry = entryOf(c.item, c.stream);
    SCOPED_TRACE(c.item.title + " " + c.stream);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->tmdb, c.tmdb);
    EXPECT_EQ(entry->fallback, c.fallback);
    // A year found in the title is also written to the item: the first row starts with 0 and comes
    // out with 2019.
    EXPECT_EQ(entry->item.releaseYear, c.releaseYear);
    EXPECT_EQ(entry->item.title, c.item.title);  // the title itself is never changed
  }
}

// Builds an entry without going through entry(), so merge can be given key combinations chosen for
// the case, including short ones such as "a" and "b" that stand for unrelated fallback keys.
Entry candidate(CatalogItem item, std::string tmdb, std::string fallback, bool explicitTurkish) {
  return Entry{std::move(item), std::move(tmdb), std::move(fallback), explicitTurkish};
}

std::vector<std::string> idsOf(const std::vector<CatalogItem>& items) {
  std::vector<std::string> out;
  for (const CatalogItem& item : items) out.push_back(item.id);
  return out;
}

using Aliases = std::map<std::string, std::string>;

TEST(TurkishMovieMergeTest, ExplicitTurkishListingRepresentsTheFilm) {
  // Streams 10 and 7 share TMDB id 155 and form one group. The explicit listing, 7, represents it,
  // while 10 survives as an alias with its own extension and contributes category 5.
  const auto merged = TurkishMovieCatalog::merge({
      candidate(film("3", "Başka Film", "2"), "", "stream:3", false),
      candidate(film("10", "Film", "5", "mkv"), "155", "year:2008:film", false),
      candidate(film("7", "Film [TR]", "9"), "155", "year:2008:film", true),
  });
  ASSERT_THAT(idsOf(merged), ElementsAre("3", "7"));  // where "10" first appeared
  const CatalogItem& item = merged[1];
  EXPECT_EQ(item.title, "Film [TR]");
  EXPECT_EQ(item.categoryID, "9");
  EXPECT_THAT(*item.otherMovieCategories, ElementsAre(Category{"5", "Kategori 5"}));
  EXPECT_EQ(*item.movieAliases, (Aliases{{"10", "mkv"}}));
  // A film with a single listing leaves both optionals unset instead of holding empty containers,
  // so readers must test them before dereferencing.
  EXPECT_FALSE(merged[0].otherMovieCategories.has_value());
  EXPECT_FALSE(merged[0].movieAliases.has_value());
}

TEST(TurkishMovieMergeTest, SmallerIdentifierWinsAtEqualExplicitness) {
  // The fallback keys all differ, so the shared TMDB id alone joins these four. Category 2 comes
  // from two streams and is listed once, and category 3 is absent because it belongs to the
  // representative.
  const auto merged = TurkishMovieCatalog::merge({
      candidate(film("30", "Film", "1", "ts"), "155", "a", false),
      candidate(film("20", "Film", "2", "avi"), "155", "b", false),
      candidate(film("100", "Film", "2"), "155", "c", false),
      candidate(film("9", "Film", "3", "mkv"), "155", "d", false),
  });
  ASSERT_THAT(idsOf(merged), ElementsAre("9"));  // numeric order: 9 < 20 < 30 < 100
  EXPECT_THAT(*merged[0].otherMovieCategories,
              ElementsAre(Category{"1", "Kategori 1"}, Category{"2", "Kategori 2"}));
  EXPECT_EQ(*merged[0].movieAliases, (Aliases{{"20", "avi"}, {"30", "ts"}, {"100", "mp4"}}));
}

TEST(TurkishMovieMergeTest, SameStreamInSeveralCategories) {
  const auto merged = TurkishMovieCatalog::merge({
      candidate(film("7", "Film", "1"), "155", "year:2008:film", false),
      candidate(film("10", "Film", "2"), "155", "year:2008:film", false),
      // Same stream, another category and another key: it joins through its id.
      candidate(film("10", "Film", "3"), "", "stream:10", false),
      // The representative's own category is never among its other categories.
      candidate(film("5", "Film", "2"), "155", "x", false),
  });
  ASSERT_THAT(idsOf(merged), ElementsAre("5"));
  // The order 3, 1 is what merging one listing at a time gives: 7 starts the group with category
  // 1, stream 10 adds 2 and 3, then 5 takes over. Its own category 2 drops out and the displaced
  // category 1 goes to the end.
  EXPECT_THAT(*merged[0].otherMovieCategories,
              ElementsAre(Category{"3", "Kategori 3"}, Category{"1", "Kategori 1"}));
  EXPECT_EQ(*merged[0].movieAliases, (Aliases{{"10", "mp4"}, {"7", "mp4"}}));

  // A repeated listing of the representative itself adds its category, not an alias.
  const auto again = TurkishMovieCatalog::merge({
      candidate(film("4", "Film", "1"), "", "stream:4", true),
      candidate(film("4", "Film", "2"), "", "stream:4", false),
      candidate(film("4", "Film", "1"), "", "stream:4", false),
  });
  // Category 1 is the representative's own and appears twice in the input, so 2 is the one
  // category left to add.
  ASSERT_THAT(idsOf(again), ElementsAre("4"));
  EXPECT_THAT(*again[0].otherMovieCategories, ElementsAre(Category{"2", "Kategori 2"}));
  EXPECT_FALSE(again[0].movieAliases.has_value());
}

TEST(TurkishMovieMergeTest, FallbackKeysJoinTMDBGroups) {
  // A stream without a TMDB id joins the one TMDB group recorded for its fallback key, even one
  // that appears only later in the list.
  const auto joined = TurkishMovieCatalog::merge({
      candidate(film("1", "Film"), "", "year:2008:film", false),
      candidate(film("2", "Film"), "155", "year:2008:film", false),
      candidate(film("3", "Film"), "", "year:2008:film", false),
  });
  // All three end up together, and 1 represents them as the smallest id even though 2 brought the
  // TMDB id.
  EXPECT_THAT(idsOf(joined), ElementsAre("1"));

  // With two TMDB ids behind one fallback key the streams without an id keep to themselves.
  const auto split = TurkishMovieCatalog::merge({
      candidate(film("1", "Film"), "", "year:2008:film", false),
      candidate(film("2", "Film"), "155", "year:2008:film", false),
      candidate(film("3", "Film"), "156", "year:2008:film", false),
      candidate(film("4", "Film"), "", "year:2008:film", false),
  });
  // Fallback key "year:2008:film" now leads to both 155 and 156, so it cannot choose between them.
  // Streams 1 and 4 still share that key and merge with each other, while 2 and 3 each stay alone.
  EXPECT_THAT(idsOf(split), ElementsAre("1", "2", "3"));
  EXPECT_EQ(*split[0].movieAliases, (Aliases{{"4", "mp4"}}));

  EXPECT_TRUE(TurkishMovieCatalog::merge({}).empty());
}

TEST(TurkishMovieMergeTest, NumericOrder) {
  using TurkishMovieCatalog::detail::numericLess;
  // Runs of digits compare by value, where plain text order would put "10" before "7" and "a10"
  // before "a2". Equal ids are not less than each other, as a strict ordering requires.
  EXPECT_TRUE(numericLess("7", "10"));
  EXPECT_FALSE(numericLess("10", "7"));
  EXPECT_FALSE(numericLess("7", "7"));
  EXPECT_TRUE(numericLess("999999999999999", "1000000000000000"));
  EXPECT_TRUE(numericLess("a2", "a10"));
  EXPECT_TRUE(numericLess("a", "b"));
}

// The hand reading of the trailing-year pattern against the pattern itself: written cases for
// each branch, then seeded texts over the characters that decide a match.
TEST(TurkishMovieEntryTest, TrailingYearMatchesItsPattern) {
  using TurkishMovieCatalog::detail::trailingYear;
  using TurkishMovieCatalog::detail::trailingYearByPattern;
  // The rows probe the edges of a match: one bracket missing or doubled, a year without an
  // introducing mark, centuries just outside the accepted range, five digits, different dashes,
  // and various kinds of trailing white space.
  const std::string written[] = {
      "film - 2010",
      "film  -  2010 ",
      "film (2010)",
      "film [2010]",
      "film (2010",
      "film 2010)",
      "film -2010]",
      "film 2010",
      "film-1999",
      "- 2010",
      "(2010)",
      "2010",
      "film (2010))",
      "film (1899)",
      "film (2100)",
      "film – 2010",
      "film — 2010\n",
      "film - 2010\r\n",
      "film - 2010\v",
      "film - 2010\u0085",
      "film\t-\t2010\f",
      "a (2010) - 2011",
      "a - 2010 (2011)",
      "",
      " ",
      "film - 20101",
  };
  for (const std::string& text : written) {
    // No expected year is written down; the pattern is the reference, so both functions must agree
    // on texts without a year too.
    EXPECT_EQ(trailingYear(text), trailingYearByPattern(text)) << text;
  }
  // The hyphen and "20" are listed twice to make near matches more frequent, and the multi-byte
  // pieces put bytes outside ASCII next to them.
  const std::vector<std::string> pieces = {
      "a", "film", " ",  " ",  "\t", "\n", "\r", "\f", "\v", "-",      "-",      "(", ")",
      "[", "]",    "19", "20", "20", "18", "0",  "1",  "9",  "\u2013", "\u00A0", "ş"};
  // The seed is fixed, and the standard defines this generator's output exactly. Taking remainders
  // instead of using a library distribution keeps the texts the same on every platform.
  std::mt19937_64 random(20240611);
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    const auto count = 1 + random() % 9;
    for (std::size_t i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    // Stops at the first disagreement, since one reader error could otherwise report thousands of
    // failing texts.
    ASSERT_EQ(trailingYear(text), trailingYearByPattern(text)) << text;
  }
}

}  // namespace
}  // namespace velmora
