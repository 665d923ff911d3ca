#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/lineup/live_lineup.h"

namespace velmora::LiveLineup {
namespace {

// describe keeps each category's country per thread. Over categories that come back in any
// order, more of them than it keeps, and spellings that differ only in small capitals or case,
// the country of a name without a prefix is always the category's own.
TEST(LineupCategoryCountryMemo, EveryNameGetsItsOwnCategorysCountry) {
  const std::vector<std::string> bases = {
      "TR | ULUSAL", "ᴛʀ | ULUSAL", "tr | ulusal", "UK | ENGLAND",
      "Almanya",     "Genel",       "DE: Spor",    ""};
  std::mt19937_64 random(31);
  for (int n = 0; n < 6000; ++n) {
    std::string category = bases[random() % bases.size()];
    if (random() % 2) category += " " + std::to_string(random() % 3000);
    CatalogItem item;
    item.id = std::to_string(n + 1);
    item.kind = MediaKind::live;
    item.title = item.sourceTitle = "Kanal D";
    item.categoryName = category;
    ASSERT_EQ(describe(item).country, categoryCountry(foldSmallCapitals(category))) << category;
  }
}

}  // namespace
}  // namespace velmora::LiveLineup
