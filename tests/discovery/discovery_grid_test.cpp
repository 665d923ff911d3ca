// The films route's poster grid in the focus chain of the screen: Tab comes to its first card
// after the pager above it, walks every card and options button with the scroll following,
// and goes on to the pager below it; Backtab goes the same way back.
#include "discovery/discovery_world.h"

namespace velmora::testing {
namespace {

using GridTest = DiscoveryTest;

bool within(QQuickItem* item, QQuickItem* ancestor) {
  for (QQuickItem* at = item; at != nullptr; at = at->parentItem()) {
    if (at == ancestor) return true;
  }
  return false;
}

TEST_F(GridTest, TabWalksTheFilmGridBetweenThePagersWithTheScrollFollowing) {
  select(AppRoute::movies);
  ASSERT_TRUE(waitShown("posterGrid"));
  ASSERT_TRUE(waitShown("pagerBottom"));
  settle(200);
  CatalogItemListModel* items = store().pagedItemsModel();
  const int count = items->count();
  ASSERT_GT(count, 8);
  const auto title = [&](int row) {
    return items->data(items->index(row), CatalogItemListModel::TitleRole).toString();
  };
  QQuickItem* top = find("pagerTop");
  QQuickItem* bottom = find("pagerBottom");
  QQuickItem* lastAbove = findIn(top, "nextPage");
  ASSERT_NE(lastAbove, nullptr);
  lastAbove->forceActiveFocus(Qt::TabFocusReason);
  const auto focused = [&] { return window()->activeFocusItem(); };

  QTest::keyClick(window(), Qt::Key_Tab);
  settle();
  ASSERT_NE(focused(), nullptr);
  EXPECT_EQ(focused()->objectName(), title(0));
  QTest::keyClick(window(), Qt::Key_Backtab);
  settle();
  EXPECT_EQ(focused(), lastAbove);

  QTest::keyClick(window(), Qt::Key_Tab);
  QQuickItem* scroll = find("discoveryScroll");
  for (int row = 0; row < count; ++row) {
    SCOPED_TRACE(row);
    settle(20);
    ASSERT_EQ(focused()->objectName(), title(row));
    // In sight inside the scroll area.
    const QRectF card = focused()->mapRectToItem(scroll, QRectF(0, 0, focused()->width(),
                                                                 focused()->height()));
    EXPECT_GE(card.top(), 0);
    EXPECT_LE(card.bottom(), scroll->height());
    QTest::keyClick(window(), Qt::Key_Tab);
    EXPECT_EQ(focused()->objectName(), title(row) + " seçenekleri");
    QTest::keyClick(window(), Qt::Key_Tab);
  }
  settle();
  EXPECT_TRUE(within(focused(), bottom)) << focused()->objectName().toStdString();
  QTest::keyClick(window(), Qt::Key_Backtab);
  settle();
  EXPECT_EQ(focused()->objectName(), title(count - 1) + " seçenekleri");
  shoot("movies-last-card-focus");
}

}  // namespace
}  // namespace velmora::testing
