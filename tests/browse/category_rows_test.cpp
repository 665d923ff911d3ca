// The category picker's rows: titles from panel category names, counts, kind rows and order,
// and the narrowing by typed text.
#include "core/browse/category_rows.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text/regex_cache.h"

namespace velmora {
namespace {

CatalogItem item(MediaKind kind, std::string categoryID, std::string categoryName) {
  CatalogItem made;
  made.id = categoryID + "-" + std::string(rawValue(kind));
  made.kind = kind;
  made.title = made.id;
  made.categoryID = std::move(categoryID);
  made.categoryName = std::move(categoryName);
  return made;
}

std::vector<std::string> titles(const CategoryRows& rows) {
  std::vector<std::string> out;
  for (const CategoryRow& row : rows.rows) out.push_back(row.title);
  return out;
}

TEST(CategoryRowsTest, TitlesFromCategoryNames) {
  struct Case {
    const char* name;
    const char* title;
  };
  const std::vector<Case> cases = {
      {"TR: belgesel", "Belgesel"},
      {"DE | SPORT", "Sport"},
      {"UK•music", "Music"},
      {"ÇĞ - çocuk", "Çocuk"},
      {"TR:belgesel", "Belgesel"},
      {"TR  :  haber", "Haber"},
      {"ABCD: x", "Abcd: X"},  // four capitals are no country prefix
      {"Tr: film", "Tr: Film"},  // nor is a capital and a small letter
      {"T: film", "T: Film"},
      {"xTR: film", "Xtr: Film"},  // only at the very start
      {"TR: DE: spor", "De: Spor"},  // the first prefix only
      {"TR:", "Diğer"},              // nothing left
      {"TR - ", "Diğer"},
      {"", "Diğer"},
      {"TR: ULUSAL", "Ulusal kanallar"},
      {"ulusal haber", "Ulusal kanallar"},
      {"TR: beinsport 1", "beIN Sports"},  // root upper case: "BEINSPORT", never "BEİNSPORT"
      {"BEINSPORT_MAX", "beIN Sports"},
      {"bein sport", "Bein Sport"},  // with a space it is no match
      {"yerli_dizi", "Yerli Dizi"},  // "_" is a space
      {"_", " "},  // a blank is not empty: only no text at all is "Diğer"
      // Words capitalised under Turkish rules.
      {"izmir yerel", "İzmir Yerel"},
      {"ISPARTA", "Isparta"},
      {"İSTANBUL", "İstanbul"},
      {"ÇOCUK  KANALLARI", "Çocuk  Kanalları"},
  };
  for (const Case& c : cases) EXPECT_EQ(categoryRowTitle(c.name), c.title) << c.name;
}

TEST(CategoryRowsTest, CountryPrefixAgreesWithItsPattern) {
  constexpr std::string_view pattern = "^[A-ZÇĞİÖŞÜ]{2,3}\\s*[:|•-]\\s*";
  const std::vector<std::string> names = {
      "TR: a", "TR:", "TRT: b", "TRTX: c", "ÖŞ| d", "İÜÇ • e", "AB-", "AB\t-\u00A0f",
      "AB\u2028: g", "A: h", "ab: i", "AB x: j", "AB–k", "Ğ Ğ: l", "",
      "AB\u200B: m", "ABC\xE2\x80\xA2n", "ÇĞÜ:ÖŞ: o",
  };
  for (const std::string& name : names) {
    const std::optional<std::string> match = regexCapture(name, pattern, 0);
    EXPECT_EQ(detail::countryPrefixLength(name), match ? match->size() : 0) << name;
  }
}

TEST(CategoryRowsTest, RowsCountsKindsAndOrder) {
  std::vector<CatalogItem> items = {
      item(MediaKind::movie, "10", "Kanal 10"),
      item(MediaKind::movie, "2", "Kanal 2"),
      item(MediaKind::movie, "2", "Kanal 2"),
      item(MediaKind::movie, "d", "Dram"),
      item(MediaKind::movie, "c", "Çocuk"),
      item(MediaKind::movie, "b", "Cem"),
      item(MediaKind::movie, "", "Adsız"),  // counts in the total only
      item(MediaKind::series, "u1", "TR: ULUSAL"),
      item(MediaKind::series, "u2", "ULUSAL HD"),
  };
  // A film listed in a second category counts there too, once in the total.
  items[3].otherMovieCategories = std::vector<Category>{{"b", "Cem"}};

  const CategoryRows rows = categoryRows(items);
  EXPECT_EQ(rows.total, 9);
  EXPECT_EQ(titles(rows),
            (std::vector<std::string>{"Filmler", "Diziler", "Cem", "Çocuk", "Dram", "Kanal 2",
                                      "Kanal 10", "Ulusal kanallar", "Ulusal kanallar"}));
  ASSERT_EQ(rows.rows.size(), 9u);
  EXPECT_EQ(rows.rows[0], (CategoryRow{"@kind/movie", "Filmler", 7}));
  EXPECT_EQ(rows.rows[1], (CategoryRow{"@kind/series", "Diziler", 2}));
  EXPECT_EQ(rows.rows[2], (CategoryRow{"b", "Cem", 2}));
  EXPECT_EQ(rows.rows[5], (CategoryRow{"2", "Kanal 2", 2}));
  // Two ids with the same title stay two rows, each with its own count.
  EXPECT_EQ(rows.rows[7].count + rows.rows[8].count, 2);
  EXPECT_NE(rows.rows[7].id, rows.rows[8].id);
}

TEST(CategoryRowsTest, KindRowsOnlyWithTwoKinds) {
  struct Case {
    std::vector<MediaKind> kinds;
    std::vector<std::string> kindRows;
  };
  const std::vector<Case> cases = {
      {{MediaKind::movie, MediaKind::movie}, {}},
      {{MediaKind::series, MediaKind::movie}, {"@kind/movie", "@kind/series"}},
      {{MediaKind::episode, MediaKind::series}, {"@kind/series"}},  // episodes get none
      {{MediaKind::series, MediaKind::live, MediaKind::movie, MediaKind::episode},
       {"@kind/live", "@kind/movie", "@kind/series"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::vector<CatalogItem> items;
    for (const MediaKind kind : c.kinds) items.push_back(item(kind, "x", "X"));
    std::vector<std::string> kindRows;
    for (const CategoryRow& row : categoryRows(items).rows) {
      if (row.id.starts_with("@kind/")) kindRows.push_back(row.id);
    }
    EXPECT_EQ(kindRows, c.kindRows) << c.kinds.size();
  }
}

TEST(CategoryRowsTest, ALaterItemNamesTheCategory) {
  const CategoryRows rows = categoryRows(
      {item(MediaKind::movie, "7", "eski ad"), item(MediaKind::movie, "7", "yeni ad")});
  ASSERT_EQ(rows.rows.size(), 1u);
  EXPECT_EQ(rows.rows[0].title, "Yeni Ad");
}

TEST(CategoryRowsTest, VisibleRowsFollowTheTypedText) {
  const std::vector<CategoryRow> rows = {
      {"a", "Belgesel", 1}, {"b", "Çocuk", 1}, {"c", "Işık Yılı", 1}, {"d", "Kanal 2", 1}};
  struct Case {
    const char* query;
    std::vector<std::size_t> visible;
  };
  const std::vector<Case> cases = {
      {"", {0, 1, 2, 3}}, {"bel", {0}},  {"ÇOCUK", {1}}, {"cocuk", {1}},
      {"ışık", {2}},      {"IŞIK", {2}}, {" ", {2, 3}},  {"yok", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(visibleCategoryRows(rows, c.query), c.visible) << c.query;
}

}  // namespace
}  // namespace velmora
