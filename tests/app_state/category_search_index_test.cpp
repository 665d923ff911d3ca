// The category search index: when a route's entries are reused or rebuilt, what a cancelled
// search leaves behind, and that a stored position is never read past the items given.
#include "app/state/category_search_index.h"

#include <string>
#include <vector>

#include "app_state/operations_fixture.h"
#include "core/async/cancellation_error.h"
#include "core/lineup/live_lineup.h"

namespace velmora {
namespace {

using testing::makeKindItem;

// Reduces items to their ids in order, so an expected result can be written as a plain list.
std::vector<std::string> ids(const std::vector<CatalogItem>& items) {
  return testing::itemIDs(items);
}

// The titles are chosen so that "kuzey" finds all three: a starts with the word, b has it second,
// and c has it as the start of a longer word. The category splits them, with a and b under "dram"
// and c alone under "komedi", so the size of a result or of the stored entries shows which scope
// was built.
std::vector<CatalogItem> films() {
  CatalogItem a = makeKindItem("a", MediaKind::movie, "Kuzey Rüzgarı", "dram");
  CatalogItem b = makeKindItem("b", MediaKind::movie, "Güney Kuzey", "dram");
  b.sourceTitle = "South North";
  CatalogItem c = makeKindItem("c", MediaKind::series, "Kuzeyli", "komedi");
  return {a, b, c};
}

TEST(CategorySearchIndexScopeTest, ReusedForAnEqualScopeRebuiltForAnyOtherPart) {
  const std::vector<CatalogItem> items = films();
  const CategorySearchScope base{AppRoute::movies, UUID::random(), "", ""};
  struct Step {
    const char* what;
    CategorySearchScope scope;
    const char* query;
    // A running total for the shared index, not the number of builds in this step, so a reused
    // scope repeats the number of the row before.
    std::size_t builds;  // after the step
  };
  // The scopes are chained: each copies the one before and changes one more field. Two
  // neighbouring steps therefore differ in a single part, and a rebuild can be put down to that
  // part.
  CategorySearchScope otherRevision = base;
  otherRevision.revision = UUID::random();
  CategorySearchScope otherCategory = otherRevision;
  otherCategory.category = "dram";
  CategorySearchScope otherCountry = otherCategory;
  otherCountry.country = "tr";
  CategorySearchScope otherRoute = otherCountry;
  otherRoute.route = AppRoute::series;
  // The order of the rows matters because they share one index. The last row returns to the movies
  // scope built in the sixth, and the total stays at 5, which shows that the series build in
  // between did not displace the movies entries.
  const std::vector<Step> steps = {
      {"first search", base, "kuz", 1},
      {"longer query", base, "kuzey", 1},
      {"other query", base, "north", 1},
      {"revision", otherRevision, "kuzey", 2},
      {"category", otherCategory, "kuzey", 3},
      {"country", otherCountry, "kuzey", 4},
      {"another route", otherRoute, "kuzey", 5},
      {"back: the movies route kept its entries", otherCountry, "rüzgar", 5},
  };
  CategorySearchIndex index;
  for (const Step& step : steps) {
    index.search({step.scope, step.query}, items, nullptr, {});
    EXPECT_EQ(index.builds(), step.builds) << step.what;
  }
}

TEST(CategorySearchIndexScopeTest, EntriesHoldKeysAndAnEmptySourceForTheSameTitle) {
  CategorySearchIndex index;
  index.search({{AppRoute::movies, UUID::random(), "dram", ""}, "kuzey"}, films(), nullptr, {});
  const std::vector<CategorySearchIndex::Entry> entries = index.entries(AppRoute::movies);
  // The "dram" scope keeps a and b. Item c is "komedi" and gets no entry, so positions 0 and 1 are
  // stored.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].position, 0u);
  // Entries hold the search key of a title, not its display text, so the expected value goes
  // through the same LiveLineup::search.
  EXPECT_EQ(entries[0].title, LiveLineup::search("Kuzey Rüzgarı"));
  EXPECT_EQ(entries[0].sourceTitle, "");
  EXPECT_EQ(entries[1].sourceTitle, LiveLineup::search("South North"));
  // Entries are kept by route, and a route that was never searched reads as empty.
  EXPECT_TRUE(index.entries(AppRoute::series).empty());
}

TEST(CategorySearchIndexScopeTest, QueriesWithoutAKeyLeaveTheIndexAlone) {
  CategorySearchIndex index;
  // Spaces and punctuation leave nothing to search for. A new revision on each pass means a pass
  // that got as far as building would raise the total, so 0 at the end shows that these queries
  // return earlier.
  for (const char* query : {"   ", "?!", "·"}) {
    EXPECT_TRUE(index.search({{AppRoute::home, UUID::random(), "", ""}, query}, films(), nullptr,
                             {})
                    .empty())
        << query;
  }
  EXPECT_EQ(index.builds(), 0u);
}

TEST(CategorySearchIndexScopeTest, ACancelledSearchKeepsTheRoutesEarlierEntries) {
  const std::vector<CatalogItem> items = films();
  CategorySearchIndex index;
  const CategorySearchScope first{AppRoute::movies, UUID::random(), "", ""};
  index.search({first, "kuzey"}, items, nullptr, {});
  // A copy of the three entries of the first scope. A finished "komedi" build would leave one, so
  // comparing sizes is enough to notice a replacement.
  const auto before = index.entries(AppRoute::movies);

  std::stop_source stop;
  // Stopped before the search starts, so the outcome does not depend on timing.
  stop.request_stop();
  CategorySearchScope second = first;
  second.category = "komedi";
  EXPECT_THROW(index.search({second, "kuzey"}, items, nullptr, stop.get_token()),
               CancellationError);
  EXPECT_EQ(index.entries(AppRoute::movies).size(), before.size());
  // Cancelled while matching over reused entries: nothing changes either.
  EXPECT_THROW(index.search({first, "kuzey"}, items, nullptr, stop.get_token()),
               CancellationError);
  // The abandoned build for the second scope is not counted either.
  EXPECT_EQ(index.builds(), 1u);
  // The old pair is still the first scope's: searching it again builds nothing, while the
  // second scope builds from the start.
  EXPECT_EQ(ids(index.search({first, "kuzey"}, items, nullptr, {})),
            (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(index.builds(), 1u);
  EXPECT_EQ(ids(index.search({second, "kuzey"}, items, nullptr, {})),
            std::vector<std::string>{"c"});
  EXPECT_EQ(index.builds(), 2u);
}

// The index stores positions into the caller's list, so entries built for three items would point
// at 1 and 2 in a list that has just position 0.
TEST(CategorySearchIndexScopeTest, NoStoredPositionIsReadPastTheItemsGiven) {
  const std::vector<CatalogItem> items = films();
  CategorySearchIndex index;
  const CategorySearchScope scope{AppRoute::movies, UUID::random(), "", ""};
  EXPECT_EQ(ids(index.search({scope, "kuzey"}, items, nullptr, {})),
            (std::vector<std::string>{"a", "b", "c"}));
  // The same scope with a shorter list (the scope rule broken): built again for these items.
  const std::vector<CatalogItem> shorter = {items[2]};
  // Item c was at position 2 and is now at 0. Finding it shows that the entries were made anew
  // from the shorter list.
  EXPECT_EQ(ids(index.search({scope, "kuzey"}, shorter, nullptr, {})),
            std::vector<std::string>{"c"});
  EXPECT_EQ(index.builds(), 2u);
  EXPECT_TRUE(index.search({scope, "kuzey"}, {}, nullptr, {}).empty());

  // Live positions past the items are skipped while building, in the order given.
  const std::vector<std::size_t> positions = {7, 2, 0, 3};
  EXPECT_EQ(ids(index.search({{AppRoute::live, UUID::random(), "x", ""}, "kuzey"}, items,
                             &positions, {})),
            (std::vector<std::string>{"c", "a"}));
}

}  // namespace
}  // namespace velmora
