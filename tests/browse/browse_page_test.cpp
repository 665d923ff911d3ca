/*
 * Checks how BrowsePage turns a total and a requested page into an existing page and a half-open
 * range of list positions, with 36 items to a full page. One test walks totals around the page
 * borders, the other the ends of the 64-bit range.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/browse/browse_page.h"

namespace velmora {
namespace {

TEST(BrowsePageTest, ClampsTheRequestAndCutsTheRange) {
  struct Case {
    std::int64_t total, requested;
    // An empty list still reports number 1 while count is 0, so number can be above count there.
    std::int64_t number, count, lower, upper;
  };
  const Case cases[] = {
      {0, 5, 1, 0, 0, 0},   // empty list: page 1 of 0
      {-3, 2, 1, 0, 0, 0},  // a negative total counts as empty
      {1, 1, 1, 1, 0, 1},     {35, 1, 1, 1, 0, 35},
      {36, 1, 1, 1, 0, 36},   // exactly one full page
      {36, 2, 1, 1, 0, 36},   // beyond the last page: the last page
      {37, 2, 2, 2, 36, 37},  // one item spills onto page 2
      {72, 2, 2, 2, 36, 72},  {100, 99, 3, 3, 72, 100},
      {100, 0, 1, 3, 0, 36},  // below 1: page 1
      {100, -7, 1, 3, 0, 36}, {100, 2, 2, 3, 36, 72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "total " << c.total << ", page " << c.requested);
    const BrowsePage page(c.total, c.requested);
    EXPECT_EQ(page.number(), c.number);
    EXPECT_EQ(page.count(), c.count);
    EXPECT_EQ(page.range(), (BrowsePage::Range{c.lower, c.upper}));
  }
}

TEST(BrowsePageTest, ExtremeTotalsAndRequestsDoNotOverflow) {
  constexpr auto maximum = std::numeric_limits<std::int64_t>::max();
  const BrowsePage last(maximum, maximum);
  // Subtracting first avoids the overflow that adding 35 to the maximum would cause. For 37 items:
  // 36 / 36 + 1 = 2 pages.
  EXPECT_EQ(last.count(), (maximum - 1) / 36 + 1);
  EXPECT_EQ(last.number(), last.count());
  EXPECT_EQ(last.range().upperBound, maximum);
  EXPECT_GE(last.range().size(), 1);
  EXPECT_LE(last.range().size(), BrowsePage::capacity);

  const BrowsePage first(maximum, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(first.number(), 1);
  EXPECT_EQ(first.range(), (BrowsePage::Range{0, 36}));
}

}  // namespace
}  // namespace velmora
