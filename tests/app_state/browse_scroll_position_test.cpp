// The scroll offset's rules (what is saved, where a new view scrolls to, which view may save)
// and when a prepared presentation counts as current.
#include "app/state/browse_scroll_position.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(BrowseScrollPositionTest, SavedAndRestoredOffsets) {
  EXPECT_EQ(BrowseScrollPosition::savedOffset(250), 250);
  EXPECT_EQ(BrowseScrollPosition::savedOffset(-40), 0);  // elastic overscroll above the top
  EXPECT_EQ(BrowseScrollPosition::savedOffset(std::nan("")), 0);

  struct Case {
    double saved, content, viewport;
    std::optional<double> target;
  };
  const std::vector<Case> cases = {
      {0, 2000, 600, std::nullopt},  // nothing to scroll, but the view still saves later
      {-5, 2000, 600, std::nullopt},
      {std::nan(""), 2000, 600, std::nullopt},
      {300, 2000, 600, 300},
      {1800, 2000, 600, 1400},  // kept inside the content
      {300, 400, 600, 0},       // content shorter than the view
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BrowseScrollPosition::restoredOffset(c.saved, c.content, c.viewport), c.target)
        << c.saved << " " << c.content;
  }
}

TEST(BrowseScrollPositionTest, EveryPartOfTheKeyMakesANewView) {
  BrowseSelection base;
  const std::string key = BrowseScrollPosition::key(AppRoute::movies, base, "acc:1");
  BrowseSelection country = base;
  country.country = "tr";
  BrowseSelection category = base;
  category.category = "7";
  BrowseSelection query = base;
  query.setQuery("a");
  BrowseSelection page = base;
  page.page = 2;
  const std::vector<std::string> others = {
      BrowseScrollPosition::key(AppRoute::series, base, "acc:1"),
      BrowseScrollPosition::key(AppRoute::movies, country, "acc:1"),
      BrowseScrollPosition::key(AppRoute::movies, category, "acc:1"),
      BrowseScrollPosition::key(AppRoute::movies, query, "acc:1"),
      BrowseScrollPosition::key(AppRoute::movies, page, "acc:1"),
      BrowseScrollPosition::key(AppRoute::movies, base, "acc:2"),
  };
  for (const std::string& other : others) EXPECT_NE(other, key);
  // Blanks around the query are no new view.
  BrowseSelection blanks = query;
  blanks.setQuery("  a ");
  EXPECT_EQ(BrowseScrollPosition::key(AppRoute::movies, blanks, "acc:1"),
            BrowseScrollPosition::key(AppRoute::movies, query, "acc:1"));
}

TEST(BrowsePresentationTest, CurrentOnlyForItsRevisionAndCategory) {
  BrowsePresentation presentation;
  presentation.revision = UUID::random();
  presentation.category = "7";
  EXPECT_TRUE(presentation.isCurrent(presentation.revision, "7"));
  EXPECT_FALSE(presentation.isCurrent(UUID::random(), "7"));
  EXPECT_FALSE(presentation.isCurrent(presentation.revision, ""));
  EXPECT_FALSE(presentation.isCurrent(presentation.revision, "70"));
}

}  // namespace
}  // namespace velmora
