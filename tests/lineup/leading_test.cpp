// The first channels of the line-up, made without ordering the rest, against the head of the
// full order over seeded line-ups: many Turkish channels sharing a position (the unlisted
// ones), few or none at all, repeated names and ids.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/lineup/live_lineup.h"
#include "tests/lineup/lineup_fixtures.h"

namespace velmora::LiveLineup {
namespace {

using velmora::testing::liveItem;

// Builds a line-up that the seed alone determines within one build. Ids are drawn from 0 to
// `count`, so 400 items taken from 401 values will usually repeat some, and about a third of the
// names get an extra number from 0 to 4.
std::vector<CatalogItem> seededLineup(std::uint64_t seed, std::size_t count) {
  static const std::vector<std::string> names = {
      "TRT 1",  "TRT 2", "Kanal D", "Show TV",  "ATV",     "Star TV", "Çiftçi TV", "Öz TV",
      "Oz TV",  "ıIiİ",  "Cz TV",   "BBC One",  "ZDF",     "Rudaw",   "TV8,5",     "NOW",
      "Haber9", "tv2",   "TRT 10",  "beIN Sports 1"};
  static const std::vector<std::string> prefixes = {"TR: ", "TR | ", "DE | ", "UK: ", ""};
  static const std::vector<std::string> categories = {"TR | ULUSAL", "TR | SPOR", "DE | GENERAL",
                                                      "Arabic"};
  std::mt19937_64 random(seed);
  auto pick = [&](const std::vector<std::string>& list) { return list[random() % list.size()]; };
  std::vector<CatalogItem> items;
  for (std::size_t i = 0; i < count; ++i) {
    std::string name = pick(prefixes) + pick(names);
    if (random() % 3 == 0) name += " " + std::to_string(random() % 5);
    items.push_back(liveItem(std::to_string(random() % (count + 1)), name, pick(categories)));
  }
  return items;
}

// The pointers refer into `items`, which must outlive them and not be resized meanwhile.
std::vector<const CatalogItem*> pointersTo(const std::vector<CatalogItem>& items) {
  std::vector<const CatalogItem*> pointers;
  for (const CatalogItem& item : items) pointers.push_back(&item);
  return pointers;
}

// Runs each seed's line-up in three forms, comparing `leading` with a prefix of `order`, which
// serves as the reference.
TEST(LineupLeading, IsTheHeadOfTheFullOrder) {
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    const std::vector<CatalogItem> mixed = seededLineup(seed, 400);
    std::vector<CatalogItem> foreign;  // no Turkish channel at all
    std::vector<CatalogItem> fewTurkish;  // fewer Turkish channels than the head holds
    std::size_t turkish = 0;
    for (const CatalogItem& item : mixed) {
      // The country comes from the analysis, not the prefix, since some names are built with none.
      const bool isTurkish = info(item).countryID == "tr";
      if (!isTurkish) foreign.push_back(item);
      // The counter advances only for Turkish channels, because `||` stops early for the others;
      // the first five are kept.
      if (!isTurkish || turkish++ < 5) fewTurkish.push_back(item);
    }
    for (const std::vector<CatalogItem>* items :
         std::vector<const std::vector<CatalogItem>*>{&mixed, &foreign, &fewTurkish}) {
      const std::vector<CatalogItem> ordered = order(*items);
      // Covers an empty head, heads that end inside the line-up, the whole of it, and three more
      // than exist.
      for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{12},
                                      std::size_t{150}, items->size(), items->size() + 3}) {
        // Asking for too many must yield everything, and the clamp keeps the iterator below within
        // `ordered`.
        const std::size_t kept = std::min(count, ordered.size());
        const std::vector<CatalogItem> head(ordered.begin(),
                                            ordered.begin() + static_cast<std::ptrdiff_t>(kept));
        // Order matters in this comparison, so channels that tie on position must come out in the
        // same sequence from both functions.
        EXPECT_EQ(leading(pointersTo(*items), count), head)
            << "seed " << seed << ", " << items->size() << " channels, first " << count;
      }
    }
  }
}

}  // namespace
}  // namespace velmora::LiveLineup
