// The item filter's query test under Turkish folding, and the prepared texts that let a query
// over a large list skip folding every item again.
#include "app/state/item_filter.h"

#include <random>
#include <string>
#include <vector>

#include "app_state/operations_fixture.h"

namespace velmora {
namespace {

using testing::makeKindItem;

std::vector<std::string> ids(const std::vector<CatalogItem>& items) {
  return testing::itemIDs(items);
}

CatalogItem titled(std::string id, MediaKind kind, std::string title, std::string source = {}) {
  CatalogItem item = makeKindItem(std::move(id), kind, std::move(title));
  if (!source.empty()) item.sourceTitle = std::move(source);
  return item;
}

const std::vector<CatalogItem>& fixture() {
  static const std::vector<CatalogItem> items = {
      titled("istanbul", MediaKind::movie, "İSTANBUL HATIRASI"),
      titled("ilik", MediaKind::movie, "ILIK RÜZGAR"),
      titled("isparta", MediaKind::movie, "ISPARTA"),  // foreign capitals: a Turkish ı
      titled("cafe", MediaKind::series, "Café Ñandú"),
      titled("dot", MediaKind::movie, "Ça va?", "!?"),
      titled("trt1", MediaKind::live, "TRT1 HD"),
      titled("sky", MediaKind::live, "Sky", "Sport 2"),  // the key spans title and source
  };
  return items;
}

TEST(ItemFilterTest, QueriesUnderTurkishFolding) {
  struct Case {
    const char* query;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"istanbul", {"istanbul"}},
      {"İstanbul", {"istanbul"}},
      {"ılık", {"ilik"}},
      {"ILIK", {"ilik"}},
      {"ilik", {}},  // dotted and dotless i stay apart
      {"ısparta", {"isparta"}},
      {"isparta", {}},
      {"cafe nandu", {"cafe"}},  // accents dropped on both sides
      {"CAFÉ", {"cafe"}},
      {"trt 1", {"trt1"}},      // a live query matches across word gaps...
      {"t-r-t-1", {"trt1"}},
      {"skysport", {"sky"}},    // ...and across title and source title
      {"!?", {"dot"}},          // punctuation: a text test for films, never a channel match
      {"   ", {"istanbul", "ilik", "isparta", "cafe", "dot", "trt1", "sky"}},  // no query
      {"  ça va  ", {"dot"}},  // the folded query is trimmed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ids(filterItems(fixture(), c.query, "", "")), c.expected) << c.query;
  }
}

// The prepared texts give what the per-item road gives, on a seeded mix of titles.
TEST(ItemFilterTest, PreparedTextsAgreeWithThePerItemRoad) {
  const std::vector<std::string> words = {"Işık", "ışık", "İz", "iz", "Çay", "cay", "Ölü",
                                          "Kanal", "2", "10", "HD", "Sport", "Dram", "Aşk"};
  std::mt19937 random(20261231);
  std::vector<CatalogItem> items;
  for (int i = 0; i < 400; ++i) {
    std::string title;
    for (int w = 0; w < 3; ++w) title += words[random() % words.size()] + " ";
    const MediaKind kind = static_cast<MediaKind>(random() % 4);
    CatalogItem item = titled(std::to_string(i), kind, title, words[random() % words.size()]);
    item.categoryID = random() % 2 ? "a" : "b";
    items.push_back(std::move(item));
  }
  const ItemFilterTexts texts(items);
  for (const char* query : {"ışık", "iz", "IZ", "cay kanal", "2 10", "hd", "aşk sport", "x",
                            "  ", "!", "ÇAY"}) {
    for (const char* category : {"", "a", "@kind/live", "@kind/movie"}) {
      EXPECT_EQ(ids(filterItems(items, texts, query, category, "")),
                ids(filterItems(items, query, category, "")))
          << query << " / " << category;
    }
  }
  // Texts of another list are not used for this one.
  const ItemFilterTexts other(fixture());
  EXPECT_EQ(ids(filterItems(items, other, "ışık", "", "")), ids(filterItems(items, "ışık", "", "")));
}

}  // namespace
}  // namespace velmora
