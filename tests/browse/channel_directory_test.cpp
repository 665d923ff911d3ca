/*
 * Checks the index that ChannelDirectory builds over a catalog list: which countries and
 * categories have live channels, and at which positions of the list they stand. An empty country
 * id asks for all countries together. LiveLineup::info supplies the classification, so the tests
 * either confirm its answers first or rebuild the expected sections from it, and then compare the
 * directory with that.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/browse/channel_directory.h"
#include "core/lineup/live_lineup.h"
#include "discovery_test_support.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_support::entry;
using testing_support::movie;

// Fixes the kind to live; the country and category ids are not set here but come from the
// line-up's reading of the name and category.
CatalogItem channel(std::string id, std::string name, std::string category) {
  return entry(MediaKind::live, std::move(id), std::move(name), std::move(category));
}

// Covers three ways to hold no channel: default construction, an empty list, and a list whose only
// item is a film.
TEST(ChannelDirectoryTest, EmptyDirectoryReportsNothing) {
  for (const ChannelDirectory& directory : std::vector<ChannelDirectory>{
           ChannelDirectory(), ChannelDirectory(std::vector<CatalogItem>{}),
           ChannelDirectory({movie("1", "Film")})}) {
    EXPECT_THAT(directory.countries(), IsEmpty());
    EXPECT_THAT(directory.categories(""), IsEmpty());
    EXPECT_THAT(directory.categories("tr"), IsEmpty());
    EXPECT_THAT(directory.positions("", "national"), IsEmpty());
  }
}

TEST(ChannelDirectoryTest, ReportsInTheFixedOrdersWithListPositions) {
  // The film at position 1 takes up a place, so "TR: TRT Spor" is 2 and not 1. Callers can
  // therefore use the positions directly as indexes into the same list.
  const std::vector<CatalogItem> items = {
      channel("1", "DE: Sky Sport 1", "Germany"),  // 0: de sports
      movie("2", "Film"),                          // 1: not live, still counts
      channel("3", "TR: TRT Spor", "Spor"),        // 2: tr sports
      channel("4", "UK: BBC One", "UK"),           // 3: gb national
      channel("5", "TR: TRT 1 HD", "Ulusal"),      // 4: tr national
      channel("6", "FR: TF1", "France"),           // 5: fr national
  };
  // The directory's contract is relative to the line-up's classification: check it first.
  const std::pair<const char*, const char*> expected[] = {{"de", "sports"},   {"", ""},
                                                          {"tr", "sports"},   {"gb", "national"},
                                                          {"tr", "national"}, {"fr", "national"}};
  // A mismatch ends the test here, because the expectations below would mean nothing with other
  // ids. The film is skipped, so its empty pair is only a placeholder that keeps the two arrays in
  // step.
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].kind != MediaKind::live) continue;
    const LiveInfo info = LiveLineup::info(items[i]);
    ASSERT_EQ(info.countryID, expected[i].first) << items[i].title;
    ASSERT_EQ(info.categoryID, expected[i].second) << items[i].title;
  }

  const ChannelDirectory directory(items);
  // The order is not that of the list: a German sports channel comes first there, yet "tr" leads
  // the countries and "national" the categories.
  EXPECT_THAT(directory.countries(), ElementsAre("tr", "de", "fr", "gb"));
  EXPECT_THAT(directory.categories(""), ElementsAre("national", "sports"));
  EXPECT_THAT(directory.categories("tr"), ElementsAre("national", "sports"));
  EXPECT_THAT(directory.categories("de"), ElementsAre("sports"));
  EXPECT_THAT(directory.categories("us"), IsEmpty());
  EXPECT_THAT(directory.categories("xx"), IsEmpty());

  struct Case {
    const char* country;
    const char* category;
    std::vector<std::size_t> positions;
  };
  // An empty country means all countries, but an empty category is no wildcard: "tr" with "" finds
  // nothing. Unknown ids and pairs without channels also give an empty list.
  const Case cases[] = {
      {"", "national", {3, 4, 5}}, {"", "sports", {0, 2}},  {"tr", "sports", {2}},
      {"tr", "national", {4}},     {"gb", "national", {3}}, {"de", "national", {}},
      {"xx", "national", {}},      {"tr", "", {}},          {"", "news", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(directory.positions(c.country, c.category), c.positions)
        << c.country << "/" << c.category;
  }
}

// Every live item lands exactly once in the all-countries section and once in its country's,
// under its category, in list order.
TEST(ChannelDirectoryTest, AgreesWithTheLineupOnAMixedList) {
  const std::pair<const char*, const char*> names[] = {
      {"TR: TRT Haber", "Haber"},       {"TR: Show TV", "Ulusal"},
      {"DE: ZDF HD", "Germany"},        {"TR: Cartoon Network", "Çocuk"},
      {"TR: TRT Belgesel", "Belgesel"}, {"TR: Kral Pop", "Müzik"},
      {"XXX: Adult 1", "Adult"},        {"TR: Radyo Fenomen", "Radyo"},
      {"TR: Ankara TV", "Yerel"},       {"TR: İZMİR TV", "Yerel"},
      {"TR: 7/24 Film", "7/24"},        {"UK: BBC One", "UK"},
  };
  std::vector<CatalogItem> items;
  for (int round = 0; round < 3; ++round) {
    for (const auto& [name, category] : names) {
      items.push_back(channel(std::to_string(items.size()), name, category));
      // The size is tested after each channel, so films land at positions 5, 10, 15 and so on.
      // They make list positions differ from a mere count of channels.
      if (items.size() % 5 == 0) items.push_back(movie("m", "Film"));
    }
  }
  // Has to come before the constructor below; the reference calls info only after the directory is
  // built.
  LiveLineup::forgetAnalyses();  // the directory analyses what the cache lacks
  const ChannelDirectory directory(items);
  // Holds the expected sections by country and category, with the empty country collecting all
  // channels. Walking the list upwards leaves each section in list order. The two keys written per
  // channel differ only while its country id is not empty.
  std::map<std::pair<std::string, std::string>, std::vector<std::size_t>> reference;
  for (std::size_t p = 0; p < items.size(); ++p) {
    if (items[p].kind != MediaKind::live) continue;
    const LiveInfo info = LiveLineup::info(items[p]);
    reference[{"", info.categoryID}].push_back(p);
    reference[{info.countryID, info.categoryID}].push_back(p);
  }
  // The loops below visit only what the directory itself lists, so a section it failed to list
  // would go unnoticed there. The sum catches that: three rounds of twelve channels, each stored
  // twice, make 72.
  std::size_t stored = 0;
  for (const std::string& country : directory.countries()) {
    for (const std::string& category : directory.categories(country)) {
      // Looking up an absent key in the reference creates an empty section, so a section the
      // directory made up fails the comparison.
      EXPECT_EQ(directory.positions(country, category), (reference[{country, category}]))
          << country << "/" << category;
      stored += directory.positions(country, category).size();
    }
  }
  for (const std::string& category : directory.categories("")) {
    stored += directory.positions("", category).size();
  }
  EXPECT_EQ(stored, 2 * 36u);
  EXPECT_THAT(directory.categories(""), ElementsAre("national", "news", "kids", "documentary",
                                                    "music", "local", "themed", "radio", "adult"));
}

// Equality goes by content: a copy and a second directory built from the same list both match.
TEST(ChannelDirectoryTest, CopiesCompareEqual) {
  const std::vector<CatalogItem> items = {channel("1", "TR: TRT 1 HD", "Ulusal")};
  const ChannelDirectory a(items);
  const ChannelDirectory b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, ChannelDirectory(items));
  EXPECT_FALSE(a == ChannelDirectory());
}

}  // namespace
}  // namespace velmora
