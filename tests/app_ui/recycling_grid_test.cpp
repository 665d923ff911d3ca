// The discovery grid's recycling view: which row each delegate shows as the band scrolls and
// the model changes, and that focus and hover stay with the right card when delegates are
// handed on.
#include <QPointer>
#include <QQmlComponent>
#include <QStandardItemModel>
#include <QTest>

#include <memory>
#include <set>

#include "app/discovery/recycling_grid.h"
#include "app_ui/ui_fixture.h"

namespace velmora::testing {
namespace {

constexpr int kColumns = 4;
constexpr qreal kCell = 100;
constexpr int kTitleRole = Qt::UserRole + 1;
constexpr int kFavoriteRole = Qt::UserRole + 2;

// The grid in a scroll area, as the poster grid holds it, over a model of titled rows; the
// engine alone, without the main window.
class RecyclingGridTest : public MainWindowTest {
 protected:
  void SetUp() override {
    model_.setItemRoleNames({{kTitleRole, "title"}, {kFavoriteRole, "favorite"}});
    for (int row = 0; row < 200; ++row) model_.appendRow(row_(QStringLiteral("item %1").arg(row)));
    QQmlComponent component(&engine());
    component.setData(R"(
      import QtQuick
      import QtQuick.Controls
      import QtQuick.Window
      import Velmora.Discovery
      Window {
        width: 400; height: 300
        property alias area: area
        property alias grid: grid
        property var items
        Flickable {
          id: area
          anchors.fill: parent
          contentHeight: grid.height
          RecyclingGrid {
            id: grid
            objectName: "grid"
            width: 400
            height: Math.ceil(count / columns) * cellHeight
            model: items
            columns: 4
            cellWidth: 100
            cellHeight: 100
            visibleTop: area.contentY
            visibleHeight: area.height
            roles: ["title", "favorite"]
            delegate: AbstractButton {
              required property int index
              required property string title
              property bool favorite: false
              width: 90; height: 90
              hoverEnabled: true
              focusPolicy: Qt.TabFocus
            }
          }
        }
      })",
                      QUrl());
    window_ = qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
        {{"items", QVariant::fromValue(static_cast<QObject*>(&model_))}}));
    ASSERT_NE(window_, nullptr) << component.errorString().toStdString();
    window_->show();
    grid_ = window_->property("grid").value<RecyclingGrid*>();
    area_ = window_->property("area").value<QQuickItem*>();
    ASSERT_NE(grid_, nullptr);
    settle();
  }
  void TearDown() override { delete window_; settle(); }

  static QStandardItem* row_(const QString& title) {
    auto* item = new QStandardItem;
    item->setData(title, kTitleRole);
    item->setData(false, kFavoriteRole);
    return item;
  }

  void scrollTo(qreal y) {
    area_->setProperty("contentY", y);
    window_->grabWindow();  // polishes: the band's rows are bound
  }

  // Every cell the band meets has a visible delegate in its place showing its row, and no
  // other delegate shows but the `kept` ones outside it.
  void expectBandBound(const char* when, int kept = 0) {
    const qreal top = area_->property("contentY").toDouble();
    const int first = static_cast<int>(top / kCell) * kColumns;
    const int last = std::min(model_.rowCount() - 1,
                              static_cast<int>(std::ceil((top + 300) / kCell)) * kColumns - 1);
    int shown = 0;
    for (QQuickItem* child : grid_->childItems()) {
      if (child->isVisible()) ++shown;
    }
    EXPECT_EQ(shown, last - first + 1 + kept) << when;
    for (int index = first; index <= last; ++index) {
      QQuickItem* item = grid_->itemAtIndex(index);
      ASSERT_NE(item, nullptr) << when << " cell " << index;
      EXPECT_TRUE(item->isVisible()) << when << " cell " << index;
      EXPECT_EQ(item->property("index").toInt(), index) << when;
      EXPECT_EQ(item->property("title").toString(),
                model_.item(index)->data(kTitleRole).toString())
          << when << " cell " << index;
      EXPECT_EQ(item->position(), QPointF((index % kColumns) * kCell, (index / kColumns) * kCell))
          << when << " cell " << index;
    }
  }

  QStandardItemModel model_;
  RecyclingGrid* grid_ = nullptr;
  QQuickItem* area_ = nullptr;
};

TEST_F(RecyclingGridTest, ScrollingHandsTheLeavingRowsDelegatesToTheRowsComingIn) {
  expectBandBound("at the top");
  const std::size_t atFirst = grid_->childItems().size();
  // Down in uneven steps to the end and back up: rows leave and enter at both edges.
  for (qreal y = 0; y <= 4700; y += 73) {
    scrollTo(y);
    expectBandBound("scrolling down");
  }
  for (qreal y = 4700; y >= 0; y -= 131) {
    scrollTo(y);
    expectBandBound("scrolling up");
  }
  scrollTo(0);
  expectBandBound("back at the top");
  // No more delegates than the band ever needed at once: one row more than at the top.
  EXPECT_LE(grid_->childItems().size(), atFirst + kColumns);
  EXPECT_GT(grid_->pooledCount(), 0);
}

TEST_F(RecyclingGridTest, RowsAheadOfAMovingBandAreBoundAFewCellsAFrame) {
  grid_->setBufferRows(1);
  settle();
  // Only shown: nothing beyond the band.
  EXPECT_EQ(grid_->itemAtIndex(12), nullptr);
  const auto expectBound = [&](int from, int to, const char* when) {
    for (int index = from; index <= to; ++index) {
      QQuickItem* item = grid_->itemAtIndex(index);
      ASSERT_NE(item, nullptr) << when << " cell " << index;
      EXPECT_EQ(item->property("title").toString(), QStringLiteral("item %1").arg(index)) << when;
      EXPECT_EQ(item->position(), QPointF((index % kColumns) * kCell, (index / kColumns) * kCell))
          << when;
    }
  };
  // Moving down (band on rows 0 to 3): row 4 below, three of its cells in the first frame.
  scrollTo(50);
  int early = 0;
  for (int index = 16; index < 20; ++index) early += grid_->itemAtIndex(index) != nullptr;
  EXPECT_EQ(early, 3);
  settle();
  expectBound(16, 19, "below, moving down");
  expectBandBound("moving down", 4);
  // Moving up (band on rows 4 to 7): row 3 above.
  scrollTo(500);
  scrollTo(450);
  settle();
  expectBound(12, 15, "above, moving up");
  expectBandBound("moving up", 4);
}

TEST_F(RecyclingGridTest, DelegatesFollowTheModelsChanges) {
  scrollTo(1000);
  struct Change {
    const char* name;
    std::function<void(QStandardItemModel&)> apply;
  };
  const std::vector<Change> changes = {
      {"a row inserted above the band", [](auto& m) { m.insertRow(0, row_("new first")); }},
      {"a row inserted in the band", [](auto& m) { m.insertRow(42, row_("new in band")); }},
      {"rows removed above the band", [](auto& m) { m.removeRows(0, 3); }},
      {"rows removed in the band", [](auto& m) { m.removeRows(41, 2); }},
      {"a title changed in the band",
       [](auto& m) { m.item(45)->setData(QStringLiteral("renamed"), kTitleRole); }},
      {"the model reset with fewer rows",
       [](auto& m) {
         m.clear();
         for (int row = 0; row < 50; ++row) m.appendRow(row_(QStringLiteral("other %1").arg(row)));
       }},
  };
  for (const Change& change : changes) {
    change.apply(model_);
    model_.setItemRoleNames({{kTitleRole, "title"}, {kFavoriteRole, "favorite"}});
    scrollTo(area_->property("contentY").toDouble());
    expectBandBound(change.name);
  }
}

TEST_F(RecyclingGridTest, AModelDestroyedTakesItsCellsAway) {
  auto other = std::make_unique<QStandardItemModel>();
  other->setItemRoleNames({{kTitleRole, "title"}, {kFavoriteRole, "favorite"}});
  for (int row = 0; row < 6; ++row) other->appendRow(row_(QStringLiteral("other %1").arg(row)));
  grid_->setModel(other.get());
  window_->grabWindow();
  ASSERT_EQ(grid_->itemAtIndex(5)->property("title").toString(), "other 5");
  other.reset();
  window_->grabWindow();
  EXPECT_EQ(grid_->count(), 0);
  EXPECT_EQ(grid_->itemAtIndex(0), nullptr);
  for (QQuickItem* child : grid_->childItems()) EXPECT_FALSE(child->isVisible());
}

TEST_F(RecyclingGridTest, AChangedRoleReachesOnlyItsRowsDelegate) {
  model_.item(5)->setData(true, kFavoriteRole);
  EXPECT_TRUE(grid_->itemAtIndex(5)->property("favorite").toBool());
  EXPECT_FALSE(grid_->itemAtIndex(4)->property("favorite").toBool());
  // The delegate that showed the favourite shows another row's value once handed on.
  QPointer<QQuickItem> favourite = grid_->itemAtIndex(5);
  scrollTo(3000);
  for (int index = 120; index < 132; ++index) {
    EXPECT_FALSE(grid_->itemAtIndex(index)->property("favorite").toBool()) << index;
  }
  ASSERT_FALSE(favourite.isNull());
}

TEST_F(RecyclingGridTest, TheFocusedDelegateStaysWithItsRowOutsideTheBand) {
  window_->requestActivate();
  QQuickItem* focused = grid_->itemAtIndex(1);
  focused->forceActiveFocus(Qt::TabFocusReason);
  ASSERT_TRUE(focused->hasActiveFocus());
  for (qreal y = 0; y <= 3000; y += 90) scrollTo(y);
  expectBandBound("far down", 1);
  EXPECT_TRUE(focused->hasActiveFocus());
  EXPECT_EQ(focused->property("title").toString(), "item 1");
  EXPECT_EQ(grid_->itemAtIndex(1), focused);
  // A row inserted above moves it on with its row.
  model_.insertRow(0, row_("new first"));
  scrollTo(0);
  expectBandBound("back at the top");
  EXPECT_EQ(grid_->itemAtIndex(2), focused);
  EXPECT_EQ(focused->property("title").toString(), "item 1");
  EXPECT_TRUE(focused->hasActiveFocus());
  // Tab goes on to the next row's card.
  QTest::keyClick(window_, Qt::Key_Tab);
  ASSERT_NE(window_->activeFocusItem(), nullptr);
  EXPECT_EQ(window_->activeFocusItem(), grid_->itemAtIndex(3));
}

TEST_F(RecyclingGridTest, HoverStaysWithTheCardUnderThePointer) {
  QTest::mouseMove(window_, QPoint(150, 50));
  settle();
  QQuickItem* hovered = grid_->itemAtIndex(1);
  ASSERT_TRUE(hovered->property("hovered").toBool());
  // Scrolled by whole rows: the hovered card is handed on; the card under the pointer now is
  // another row's.
  scrollTo(1000);
  QTest::mouseMove(window_, QPoint(151, 51));
  settle();
  int hoveredCount = 0;
  for (QQuickItem* child : grid_->childItems()) {
    if (child->property("hovered").toBool()) {
      ++hoveredCount;
      EXPECT_TRUE(child->isVisible());
      EXPECT_EQ(child->property("index").toInt(), 41);
    }
  }
  EXPECT_EQ(hoveredCount, 1);
}


// With whole rows each delegate stands for a grid row (its first cell index × columns) at the
// grid's left edge: the band's rows are bound, a row the model fills only in part among them,
// and a kept row stays bound outside the band until it is no longer kept.
TEST_F(RecyclingGridTest, WholeRowDelegatesFollowTheBandByGridRow) {
  model_.appendRow(row_("item 200"));  // row 50 holds one cell
  QQmlComponent rowComponent(&engine());
  rowComponent.setData("import QtQuick\nItem { property int index: -1; width: 400; height: 90 }",
                       QUrl());
  grid_->setWholeRows(true);
  grid_->setDelegate(&rowComponent);
  const auto expectRows = [&](const char* when, int kept) {
    const qreal top = area_->property("contentY").toDouble();
    const int rows = (model_.rowCount() + kColumns - 1) / kColumns;
    const int first = static_cast<int>(top / kCell);
    const int last = std::min(rows - 1, static_cast<int>(std::ceil((top + 300) / kCell)) - 1);
    std::set<int> shown;
    for (QQuickItem* child : grid_->childItems()) {
      if (child->isVisible()) shown.insert(child->property("index").toInt());
    }
    std::set<int> wanted;
    for (int row = first; row <= last; ++row) wanted.insert(row);
    if (kept >= 0) wanted.insert(kept);
    EXPECT_EQ(shown, wanted) << when;
    for (const int row : wanted) {
      QQuickItem* item = grid_->itemAtIndex(row);
      ASSERT_NE(item, nullptr) << when << " row " << row;
      EXPECT_EQ(item->position(), QPointF(0, row * kCell)) << when << " row " << row;
    }
  };
  scrollTo(0);
  expectRows("at the top", -1);
  grid_->setKeptIndex(1);
  struct Step {
    qreal y;
    const char* when;
  };
  const Step steps[] = {{730, "down"}, {4850, "at the end, the last row in part"},
                        {2210, "back up"}};
  for (const Step& step : steps) {
    scrollTo(step.y);
    expectRows(step.when, 1);
  }
  grid_->setKeptIndex(-1);
  scrollTo(2210);
  expectRows("no longer kept", -1);
  // Fewer rows than the band reaches: the rows past the model's end are released.
  model_.removeRows(30, model_.rowCount() - 30);
  scrollTo(0);
  scrollTo(100);
  expectRows("after rows were removed", -1);
  EXPECT_EQ(grid_->itemAtIndex(8), nullptr);
}

}  // namespace
}  // namespace velmora::testing
