#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "core/lineup/live_lineup.h"
#include "core/lineup/turkish_name_key.h"
#include "tests/lineup/lineup_fixtures.h"

namespace velmora::LiveLineup {
namespace {

using velmora::testing::liveItem;

std::vector<std::string> ids(const std::vector<CatalogItem>& items) {
  std::vector<std::string> out;
  for (const CatalogItem& item : items) out.push_back(item.id);
  return out;
}

std::vector<std::string> titles(const std::vector<CatalogItem>& items) {
  std::vector<std::string> out;
  for (const CatalogItem& item : items) out.push_back(item.title);
  return out;
}

TEST(LineupProjection, EmptyInput) {
  const LiveProjection projection = project(std::vector<CatalogItem>{}, {{"c1", "Ulusal"}}, {});
  EXPECT_EQ(projection.catalog().kind(), MediaKind::live);
  EXPECT_TRUE(projection.catalog().items().empty());
  EXPECT_TRUE(projection.catalog().categories().empty());
  EXPECT_TRUE(projection.canonicalByID().empty());
  EXPECT_TRUE(projection.originals().empty());
}

TEST(LineupProjection, GroupsPicksTheBestStreamAndMapsIDs) {
  const std::vector<CatalogItem> items = {
      liveItem("1", "TR: Show TV SD", "TR | ULUSAL"),
      liveItem("2", "TR: Show TV FHD", "TR | ULUSAL"),
      liveItem("3", "TR: Show TV HD", "TR | ULUSAL"),
      liveItem("4", "TR: Kanal D", "TR | ULUSAL", "c2"),
      liveItem("5", "TR: TRT 4K", "TR | ULUSAL"),
      liveItem("6", "SIFIR PANEL BİLGİLENDİRME", "TR | ULUSAL"),
      liveItem("7", "HD", "TR | ULUSAL"),
      liveItem("8", "TR: ATV", "TR | ULUSAL"),
  };
  const LiveProjection projection =
      project(items, {{"c9", "Boş"}, {"c1", "Ulusal"}, {"c2", "D"}, {"c1", "Ulusal"}}, {"8"});
  EXPECT_EQ(ids(projection.catalog().items()), (std::vector<std::string>{"4", "2"}));
  EXPECT_EQ(titles(projection.catalog().items()), (std::vector<std::string>{"Kanal D", "Show TV"}));
  EXPECT_EQ(projection.catalog().items()[1].sourceTitle, "TR: Show TV FHD");
  for (const char* id : {"1", "2", "3"}) EXPECT_EQ(projection.canonicalByID().at(id), "2");
  EXPECT_EQ(projection.canonicalByID().at("4"), "4");
  for (const char* id : {"5", "6", "7", "8"}) {
    EXPECT_FALSE(projection.canonicalByID().contains(id)) << id;
    EXPECT_FALSE(projection.canonicalItem(id)) << id;
  }
  EXPECT_EQ(projection.originals().size(), 8u);
  EXPECT_EQ(projection.originals().at("8").title, "TR: ATV");
  EXPECT_EQ(projection.canonicalItem("3")->title, "Show TV");
  EXPECT_FALSE(projection.canonicalItem("unknown"));
  // Categories in the given order, twice when given twice, unused ones left out.
  ASSERT_EQ(projection.catalog().categories().size(), 3u);
  EXPECT_EQ(projection.catalog().categories()[0].id, "c1");
  EXPECT_EQ(projection.catalog().categories()[1].id, "c2");
  EXPECT_EQ(projection.catalog().categories()[2].id, "c1");
}

TEST(LineupProjection, DropsTheTwoExcludedNamesInAnySpelling) {
  const LiveProjection projection = project(
      {liveItem("1", "TR: ᴛʀᴛ 4ᴋ", "TR | ULUSAL"), liveItem("2", "TRT 4K FHD", "Genel"),
       liveItem("3", "Sıfır Panel Bilgilendirme 2", "Genel"),
       liveItem("4", "x SIFIRPANELBILGILENDIRME", "Genel"), liveItem("5", "TRT 4", "Genel")},
      {}, {});
  EXPECT_EQ(ids(projection.catalog().items()), (std::vector<std::string>{"5"}));
}

TEST(LineupProjection, EqualScoresPreferTheNumericallySmallerID) {
  const std::vector<CatalogItem> items = {liveItem("10", "TR: Kanal Z", "TR | ULUSAL"),
                                          liveItem("9", "TR: Kanal Z", "TR | ULUSAL")};
  const LiveProjection projection = project(items, {}, {});
  ASSERT_EQ(projection.catalog().items().size(), 1u);
  EXPECT_EQ(projection.catalog().items()[0].id, "9");
  EXPECT_EQ(projection.canonicalByID().at("10"), "9");
}

TEST(LineupProjection, OriginalsKeepTheLastItemOfAnID) {
  const LiveProjection projection = project(
      {liveItem("1", "TR: A", "TR | ULUSAL"), liveItem("1", "TR: B", "TR | ULUSAL")}, {}, {});
  EXPECT_EQ(projection.originals().at("1").sourceTitle, "TR: B");
}

// The originals are the given catalogue's own items, and stay valid when the catalogue's holder
// changes its copy afterwards.
TEST(LineupProjection, OriginalsShareTheGivenCatalogue) {
  Catalog raw(MediaKind::live,
              {liveItem("1", "TR: A", "TR | ULUSAL"), liveItem("2", "TR: B HD", "TR | ULUSAL")});
  const LiveProjection projection = project(raw, raw.categories(), {});
  EXPECT_EQ(&projection.originals().at("2"), &raw.items()[1]);
  EXPECT_FALSE(projection.originals().find("3"));
  EXPECT_THROW(projection.originals().at("3"), std::out_of_range);
  raw.mutableItems()[1].title = "changed";
  EXPECT_EQ(projection.originals().at("2").title, "TR: B HD");
}

TEST(LineupOrder, TurkishFirstByPositionThenNameThenID) {
  const std::vector<CatalogItem> items = {
      liveItem("1", "DE: ZDF", "DE | GENERAL"),
      liveItem("2", "TR: Kanal Ş 10", "TR | ULUSAL"),
      liveItem("3", "GB: BBC", "UK | GENERAL"),
      liveItem("4", "TR: Kanal Ş 2", "TR | ULUSAL"),
      liveItem("5", "TR: TRT 1", "TR | ULUSAL"),
      liveItem("6", "TR: TV+ Keşfet Aksiyon", "TR | ULUSAL"),
      liveItem("7", "AA: Kanal", "Genel"),
      liveItem("8", "TR: Kanal Ç", "TR | ULUSAL"),
      liveItem("9", "TR: Kanal C", "TR | ULUSAL"),
      liveItem("10", "TR: kanal c", "TR | ULUSAL"),
  };
  // Positions 1 and 21 first, then the unplaced national channels (48.9) by name in Turkish,
  // case and diacritics aside and digits by value ("Kanal Ç", "Kanal C" and "kanal c" are
  // equal, so by id), then the others in their given order.
  EXPECT_EQ(ids(order(items)),
            (std::vector<std::string>{"6", "5", "8", "9", "10", "4", "2", "1", "3", "7"}));
  EXPECT_EQ(ids(sort(items)), ids(order(items)));
}

TEST(LineupOrder, ForeignOnlyListsKeepTheirOrder) {
  const std::vector<CatalogItem> items = {liveItem("3", "DE: ZDF", "DE | X"),
                                          liveItem("1", "GB: BBC", "UK | X"),
                                          liveItem("2", "DE: ARD", "DE | X")};
  EXPECT_EQ(ids(sort(items)), ids(items));
}

TEST(LineupOrder, TurkishLettersAndTRT10AfterTRT2) {
  const std::vector<CatalogItem> items = {
      liveItem("1", "TR: İzmir TV", "TR | ULUSAL"),   liveItem("2", "TR: Ilgaz TV", "TR | ULUSAL"),
      liveItem("3", "TR: Üsküdar TV", "TR | ULUSAL"), liveItem("4", "TR: Uşak TV", "TR | ULUSAL"),
      liveItem("5", "TR: Ödemiş TV", "TR | ULUSAL"),  liveItem("6", "TR: Ordu TV", "TR | ULUSAL")};
  // Turkish alphabet: ı (I) before i (İ); ö and ü compare as o and u ("Odemis" before "Ordu").
  EXPECT_EQ(ids(order(items)), (std::vector<std::string>{"2", "1", "5", "6", "4", "3"}));
}

// The name tie-break: case-insensitive, diacritic-insensitive and numeric, in Turkish.
TEST(LineupOrder, TurkishNameComparison) {
  struct Case {
    const char* a;
    const char* b;
    int order;  // of a against b: -1 before, 0 equal, 1 after
  };
  const Case cases[] = {
      {"Çay TV", "Cz TV", -1},  // "Cay" against "Cz": the cedilla does not make Ç a letter apart
      {"Cz TV", "Çay TV", 1},
      {"Çay TV", "cay tv", 0},
      {"C\u0327ay TV", "Çay TV", 0},  // decomposed spelling
      {"Şahin", "Sahin", 0},
      {"Dağ TV", "Dag TV", 0},
      {"Öz TV", "oz tv", 0},
      {"Ülke", "ULKE", 0},
      {"Café", "Cafe", 0},
      // ı and i are two letters, ı first; I is the capital of ı and İ the capital of i.
      {"Ismail", "ısmail", 0},
      {"İsmail", "ismail", 0},
      {"I\u0307smail", "İsmail", 0},
      {"ısmail", "ismail", -1},
      {"Ismail", "İsmail", -1},
      {"İsmail", "Ismail", 1},
      {"ismail", "Ismail", 1},
      // Digit runs by value.
      {"Kanal 2", "Kanal 10", -1},
      {"Kanal 10", "Kanal 2", 1},
      {"kanal 9", "KANAL 9", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const int compared = detail::turkishNameKey(c.a).compare(detail::turkishNameKey(c.b));
    EXPECT_EQ((compared > 0) - (compared < 0), c.order);
  }
  // In the line-up, at one position.
  const std::vector<CatalogItem> items = {liveItem("1", "TR: Cz TV", "TR | ULUSAL"),
                                          liveItem("2", "TR: Çay TV", "TR | ULUSAL")};
  EXPECT_EQ(titles(order(items)), (std::vector<std::string>{"TR: Çay TV", "TR: Cz TV"}));
}

TEST(LineupClean, OneItemPerGroupTitledWithTheDisplayName) {
  const std::vector<CatalogItem> cleaned = clean({liveItem("1", "TR: Kanal D HD", "TR | ULUSAL"),
                                                  liveItem("2", "TR: Kanal D FHD", "TR | ULUSAL")});
  ASSERT_EQ(cleaned.size(), 1u);
  EXPECT_EQ(cleaned[0].id, "2");
  EXPECT_EQ(cleaned[0].title, "Kanal D");
}

TEST(LineupProjection, ParallelAnalysisGivesTheSequentialResult) {
  std::vector<CatalogItem> items;
  for (int i = 0; i < 3000; ++i) {
    items.push_back(
        liveItem(std::to_string(i),
                 "TR: Parallel Kanal " + std::to_string(i % 1700) + (i % 3 ? " HD" : " SD"),
                 i % 2 ? "TR | ULUSAL" : "TR | SPOR"));
  }
  const LiveProjection parallel = project(items, {}, {});
  // The same list projected again comes from the cache; built item by item it must agree.
  for (const CatalogItem& item : items) {
    const auto a = analysis(item);
    EXPECT_EQ(a->details, describe(item));
    EXPECT_EQ(a->info, classify(a->details, item));
  }
  EXPECT_EQ(project(items, {}, {}), parallel);
  // 1700 names, but "… 480", "… 576" and "… 720" lose their number as a quality tag and meet.
  EXPECT_EQ(parallel.catalog().items().size(), 1698u);
}

}  // namespace
}  // namespace velmora::LiveLineup
