/*
 * Checks the release year read from the end of a title and from the metadata of an entry, where 0
 * means that no year could be settled. The later tests hold fast byte scans against pattern
 * versions of the same rules on thousands of random texts. Their seeds are fixed, so a mismatch
 * comes back on the next run, and the failing text is printed with it.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/json/json_readers.h"
#include "core/replies/catalog_release_year.h"

namespace velmora {
namespace {

// A year counts only in brackets at the very end of the title, after trailing space is trimmed.
// Years such as 1899 and 2100 fall outside the accepted range and give 0.
TEST(ReleaseYearTest, FromTitle) {
  struct Case {
    const char* title;
    std::int64_t expected;
  };
  // Two bracketed years at the end have to agree: "(2010) [2010]" gives 2010, while "(2009)
  // (2010)" gives 0 and not the last one.
  const Case cases[] = {
      {"Babam ve Oğlum (2005)", 2005},
      {"Babam ve Oğlum [2005]", 2005},
      {"Babam ve Oğlum (2005) ", 2005},
      {"Babam ve Oğlum (2005)\n", 2005},
      {"Babam ve Oğlum (2005)\t", 2005},
      {"Babam ve Oğlum (2005)\u00A0", 2005},  // no-break space: trimmed after normalising
      {"Babam ve Oğlum (2005)\u3000", 2005},  // ideographic space
      {"Babam ve Oğlum (2005)\u0301", 0},     // a mark is not trimmed
      {"Babam ve Oğlum (2005)x", 0},
      {"Babam ve Oğlum (2005) HD", 0},
      {"Film (2010) [2010]", 2010},
      {"Film (2009) (2010)", 0},
      {"Film (1899)", 0},
      {"Film (2100)", 0},
      {"Film \uFF08\uFF11\uFF19\uFF19\uFF19\uFF09", 1999},  // full-width brackets and digits
      {"Film 2005", 0},
      {"Film (05)", 0},
      {"(2005)", 2005},
      {"", 0},
      {"Film (٢٠٠٥)", 0},  // Arabic-Indic digits are not [0-9]
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CatalogReleaseYear::title(c.title), c.expected) << c.title;
  }
}

// A metadata key with a value outranks the title: "05" or 1850 gives 0 even though the title ends
// in "(2005)". Null and blank text count as no value, so the title is asked and gives 1999.
TEST(ReleaseYearTest, FromMetadata) {
  struct Case {
    const char* entry;
    const char* title;
    std::int64_t expected;
  };
  // Several keys have to agree: 2005 beside a release date in 2005 gives 2005, beside one in 2006
  // it gives 0. Dates must exist in the calendar, so 2024-02-29 gives 2024 and 2023-02-29 gives 0.
  // A fraction of a second may have three digits but not four.
  const Case cases[] = {
      {R"({"year":2005})", "Film", 2005},
      {R"({"year":2005.0})", "Film", 2005},
      {R"({"year":" 2005 "})", "Film", 2005},
      {R"({"year":"05"})", "Film (2005)", 0},
      {R"({"year":true})", "Film (2005)", 0},
      {R"({"year":2005.5})", "Film (2005)", 0},
      {R"({"year":1850})", "Film (2005)", 0},
      {R"({"year":[2005]})", "Film (2005)", 0},
      {R"({"year":null})", "Film (1999)", 1999},
      {R"({"year":"  "})", "Film (1999)", 1999},
      {R"({"releaseDate":"2005-06-15"})", "Film", 2005},
      {R"({"releaseDate":"2005-06-15T20:30Z"})", "Film", 2005},
      {R"({"release_date":"2005-06-15T20:30:15.123+03:00"})", "Film", 2005},
      {R"({"releaseDate":"2005-02-30"})", "Film (2005)", 0},
      {R"({"releaseDate":"2005-13-01"})", "Film (2005)", 0},
      {R"({"releaseDate":"2005-06-15T20:30:15.1234Z"})", "Film", 0},
      {R"({"releaseDate":"2005-06-15 20:30Z"})", "Film", 0},
      {R"({"releaseDate":20050615})", "Film", 0},
      {R"({"year":2005,"releaseDate":"2005-01-01"})", "Film", 2005},
      {R"({"year":2005,"release_date":"2006-01-01"})", "Film", 0},
      {R"({"year":2005,"release_year":"2005","releaseYear":2005.0})", "Film", 2005},
      {R"({"year":2004,"year":2005})", "Film", 2005},  // the last duplicate speaks
      {R"({})", "Film", 0},
      {R"({"name":"x"})", "Film (2001)", 2001},
      {R"({"releaseDate":"2024-02-29"})", "Film", 2024},
      {R"({"releaseDate":"2023-02-29"})", "Film", 0},
  };
  for (const Case& c : cases) {
    // Parsed from raw text, so the entry that has "year" twice reaches the reader with the repeat
    // settled by the parser.
    const JSONObjectReply reply = jsonObject(c.entry);
    EXPECT_EQ(CatalogReleaseYear::metadata(reply.object, c.title), c.expected) << c.entry;
  }
}

// The byte readings of the plain-year and date patterns against the patterns, on seeded texts:
// valid dates and times with one piece changed, dropped or repeated, and texts pieced together
// from the characters that decide a match (digits, separators, zone letters, line breaks,
// non-ASCII digits, an ill-formed byte).
TEST(ReleaseYearTest, YearAndDateReadingsMatchThePatterns) {
  const std::vector<std::string> valid = {"2005",
                                          "1999-12-31",
                                          "2005-06-15T20:30Z",
                                          "2005-06-15T09:05:59+03:00",
                                          "2005-06-15T23:59:00.123-11:30",
                                          "2005-06-15T19:00:07.5Z"};
  // Line breaks are among the pieces because in many pattern dialects the end anchor also matches
  // before a final one, a case a byte scan can easily treat differently.
  const std::vector<std::string> pieces = {
      "0", "1", "2", "3", "4", "5", "6",  "9",    "19",     "20",     "-",    ":", ".",
      "T", "t", "Z", "z", "+", " ", "\n", "\r\n", "\u0663", "\uFF12", "\xC3", "ş"};
  std::mt19937_64 random(20240611);
  // A failed ASSERT leaves only this lambda, so the loops below go on to the next text after a
  // mismatch.
  const auto check = [](const std::string& text) {
    ASSERT_EQ(CatalogReleaseYear::detail::isPlainYear(text),
              CatalogReleaseYear::detail::isPlainYearByPattern(text))
        << text;
    ASSERT_EQ(CatalogReleaseYear::detail::isDate(text),
              CatalogReleaseYear::detail::isDateByPattern(text))
        << text;
  };
  // Makes sure the starting texts are accepted. If one were not, its changed copies would hardly
  // ever reach the accepting side of the two readings.
  for (const std::string& text : valid) {
    ASSERT_TRUE(CatalogReleaseYear::detail::isPlainYear(text) ||
                CatalogReleaseYear::detail::isDate(text))
        << text;
    check(text);
  }
  for (int n = 0; n < 20000; ++n) {
    std::string text = valid[random() % valid.size()];
    // The + 1 lets the position equal the length, so an insertion can also land after the last
    // byte. Erasing and replacing skip that position, as no byte stands there.
    const std::size_t at = random() % (text.size() + 1);
    switch (random() % 4) {
      case 0: text.insert(at, pieces[random() % pieces.size()]); break;
      case 1:
        // Takes out one or two bytes; at the last byte, erase stops at the end of the text.
        if (at < text.size()) text.erase(at, 1 + random() % 2);
        break;
      case 2:
        if (at < text.size()) text.replace(at, 1, pieces[random() % pieces.size()]);
        break;
      default: {
        text.clear();
        const auto count = 1 + random() % 14;
        for (std::size_t i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
      }
    }
    check(text);
  }
}

// The byte scan against the bracketed-year pattern on seeded texts over the characters that
// decide a match (brackets, century digits, full-width forms, non-ASCII letters).
TEST(ReleaseYearTest, BracketScanMatchesThePattern) {
  // Centuries come as whole pairs, so that five pieces such as "(", "20", "0", "5", ")" already
  // make a match. "20" is listed twice to be drawn more often, and "18" gives years that look
  // right but are out of range.
  const std::vector<std::string> pieces = {"(",  ")",  "[",      "]",      "19",    "20",
                                           "20", "18", "0",      "5",      "9",     " ",
                                           "a",  "ş",  "\uFF08", "\uFF11", "\u0301"};
  std::mt19937_64 random(20240611);
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    const auto count = 1 + random() % 12;
    for (std::size_t i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    ASSERT_EQ(CatalogReleaseYear::detail::closingBracketedYear(text),
              CatalogReleaseYear::detail::closingBracketedYearByPattern(text))
        << text;
  }
}

}  // namespace
}  // namespace velmora
