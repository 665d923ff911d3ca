// The poster grid whose rows are drawn as pictures: the one card item over them follows the
// pointer and the keyboard focus to the right card, clicks and menus act on the card they were
// meant for after the rows were handed on, and Tab walks every card and options button.
#include <algorithm>
#include <QAccessible>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <cmath>

#include "app/browse/poster_sound.h"
#include "app/discovery/recycling_grid.h"
#include "app_ui/ui_fixture.h"

namespace velmora::testing {
namespace {

enum Role { kKind = Qt::UserRole + 1, kTitle, kArtwork, kLine, kFavorite, kSound };

// A scrolling grid 1000 wide (seven columns of 129) and two rows tall, between two buttons,
// over a model of titled films.
class PosterGridLayerTest : public MainWindowTest {
 protected:
  void SetUp() override {
    objects();
    model_.setItemRoleNames({{kKind, "kind"}, {kTitle, "title"}, {kArtwork, "artworkURL"},
                             {kLine, "metadataLine"}, {kFavorite, "favorite"}, {kSound, "soundKey"}});
    fill(60, "film");
    QQmlComponent component(&engine());
    component.setData(R"(
      import QtQuick
      import QtQuick.Controls
      import QtQuick.Window
      import Velmora.Discovery
      Window {
        width: 1000; height: 900
        property var items
        property alias grid: grid
        Column {
          Button { objectName: "before"; text: "before"; focusPolicy: Qt.TabFocus }
          PosterGrid { id: grid; width: 1000; height: 600; scrolls: true; model: items }
          Button { objectName: "after"; text: "after"; focusPolicy: Qt.TabFocus }
        }
      })",
                      QUrl());
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    window_ = qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
        {{"items", QVariant::fromValue(static_cast<QObject*>(&model_))}}));
    ASSERT_NE(window_, nullptr) << component.errorString().toStdString();
    window_->show();
    window_->requestActivate();
    settle();
    grid_ = window_->property("grid").value<QQuickItem*>();
    ASSERT_NE(grid_, nullptr);
    ASSERT_TRUE(grid_->property("drawsRows").toBool());
    layer_ = grid_->property("cardLayer").value<QQuickItem*>();
    ASSERT_NE(layer_, nullptr);
    columns_ = grid_->property("columns").toInt();
    cardWidth_ = grid_->property("cardWidth").toDouble();
    cellHeight_ = grid_->property("cellHeight").toDouble();
    ASSERT_EQ(columns_, 7);
  }
  void TearDown() override {
    delete window_;
    settle();
  }

  void fill(int count, const QString& prefix) {
    model_.removeRows(0, model_.rowCount());
    for (int row = 0; row < count; ++row) {
      auto* item = new QStandardItem;
      item->setData("movie", kKind);
      item->setData(QStringLiteral("%1 %2").arg(prefix).arg(row), kTitle);
      item->setData(QString(), kArtwork);
      item->setData("Film", kLine);
      item->setData(false, kFavorite);
      item->setData(QStringLiteral("sound %1").arg(row), kSound);
      model_.appendRow(item);
    }
  }

  // The card's frame in the window, the grid scrolled to `contentY`: each card at a whole pixel.
  QRectF cardFrame(int index) const {
    const qreal contentY = view()->property("contentY").toDouble();
    const qreal left = std::round((index % columns_) * (cardWidth_ + 16));
    return QRectF(left, gridTop() + (index / columns_) * cellHeight_ - contentY, cardWidth_,
                  cellHeight_ - 20);
  }
  qreal gridTop() const { return grid_->mapToScene(QPointF(0, 0)).y(); }
  QQuickItem* view() const { return grid_->property("view").value<QQuickItem*>(); }
  RecyclingGrid* rows() const { return grid_->property("cells").value<RecyclingGrid*>(); }
  QQuickItem* layerCard() const { return layer_->property("cardItem").value<QQuickItem*>(); }
  int cardIndex() const { return layer_->property("cardIndex").toInt(); }
  QObject* openedMenu() const { return layer_->property("openedMenu").value<QObject*>(); }
  void scrollTo(qreal y) {
    view()->setProperty("contentY", y);
    window_->grabWindow();
  }
  static QQuickItem* findIn(QQuickItem* root, const QString& name) {
    return root->findChild<QQuickItem*>(name);
  }
  QQuickItem* focused() const { return window_->activeFocusItem(); }

  QStandardItemModel model_;
  QQuickItem* grid_ = nullptr;
  QQuickItem* layer_ = nullptr;
  int columns_ = 0;
  qreal cardWidth_ = 0;
  qreal cellHeight_ = 0;
};

// The layer alone at a fractional card width and stride, as a scaled screen has them: each card
// drawn from its whole pixel, the gaps between cards none.
TEST_F(PosterGridLayerTest, HoverMovesTheLayerToTheCardUnderThePointerAtFractionalWidths) {
  QQmlComponent component(&engine());
  component.setData(R"(
    import QtQuick
    import QtQuick.Window
    import Velmora.Discovery
    Window {
      width: 800; height: 700
      property var items
      property alias layer: layer
      PosterGridLayer {
        id: layer
        width: 800; height: 700
        model: items
        count: 60
        columns: 5
        cardWidth: 139.25
        cellWidth: 155.25
        cellHeight: 300
        rowSpacing: 20
      }
    })",
                    QUrl());
  ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
  std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
      {{"items", QVariant::fromValue(static_cast<QObject*>(&model_))}})));
  ASSERT_NE(window, nullptr);
  window->show();
  settle();
  auto* layer = window->property("layer").value<QQuickItem*>();
  auto* card = layer->property("cardItem").value<QQuickItem*>();
  struct Case {
    QPoint at;
    int expected;  // the card, or -1 for none
  };
  // Column 1 spans 155 to 294.25, column 2 311 to 450.25 (310.5 rounded), column 3 466 to
  // 605.25 (465.75 rounded).
  const Case cases[] = {
      {{10, 40}, 0},   {{155, 40}, 1},  {{294, 40}, 1},  {{295, 40}, -1}, {{310, 40}, -1},
      {{311, 40}, 2},  {{450, 40}, 2},  {{465, 40}, -1}, {{466, 40}, 3},  {{605, 340}, 8},
      {{200, 285}, -1},  // below the first row's cards
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.x());
    SCOPED_TRACE(c.at.y());
    QTest::mouseMove(window.get(), c.at);
    settle();
    EXPECT_EQ(layer->property("hoveredIndex").toInt(), c.expected);
    if (c.expected < 0) continue;
    EXPECT_EQ(layer->property("cardIndex").toInt(), c.expected);
    EXPECT_EQ(card->objectName(), QStringLiteral("film %1").arg(c.expected));
    const int column = c.expected % 5;
    EXPECT_EQ(card->position(),
              QPointF(std::round(column * 155.25), (c.expected / 5) * 300.0));
    EXPECT_EQ(card->size(), QSizeF(139.25, 280));
    EXPECT_EQ(PosterSound::shared().lastKey(), QStringLiteral("sound %1").arg(c.expected));
  }
}

// Straight from one card to the next: the card left fades out as the one reached fades in.
TEST_F(PosterGridLayerTest, TheCardLeftFadesOutAsTheCardReachedFadesIn) {
  QTest::mouseMove(window_, cardFrame(3).center().toPoint());
  settle(300);
  QTest::mouseMove(window_, cardFrame(4).center().toPoint());
  QCoreApplication::processEvents();
  const auto overlayOver = [&](int index) {
    for (QQuickItem* overlay : layer_->findChildren<QQuickItem*>("playOverlay")) {
      const QRectF shown = overlay->mapRectToScene(QRectF(0, 0, overlay->width(), overlay->height()));
      if (overlay->isVisible() && overlay->opacity() > 0 && shown.topLeft() == cardFrame(index).topLeft()) {
        return overlay->opacity();
      }
    }
    return 0.0;
  };
  // Both under way: neither shows at once nor goes at once.
  EXPECT_GT(overlayOver(3), 0);
  EXPECT_LT(overlayOver(4), 1);
  settle(300);
  EXPECT_EQ(overlayOver(3), 0);
  EXPECT_EQ(overlayOver(4), 1);
}

TEST_F(PosterGridLayerTest, AClickPlaysTheCardUnderThePointerAfterTheRowsWereHandedOn) {
  QSignalSpy played(layer_, SIGNAL(play(int)));
  const QPoint at = cardFrame(2).center().toPoint();
  QTest::mouseMove(window_, at);
  settle();
  ASSERT_EQ(cardIndex(), 2);
  settle(200);
  grab(window_, "poster-grid-hovered");
  QQuickItem* firstRow = rows()->itemAtIndex(0);
  // The pointer stays; four rows scroll under it and the row items are rebound.
  scrollTo(4 * cellHeight_);
  ASSERT_NE(rows()->itemAtIndex(4), nullptr);
  EXPECT_NE(rows()->itemAtIndex(0), firstRow);
  QTest::mouseClick(window_, Qt::LeftButton, {}, at);
  settle();
  ASSERT_EQ(played.size(), 1);
  EXPECT_EQ(played.at(0).at(0).toInt(), 30);
  // Moved on to another card, and clicked again there.
  const QPoint other = cardFrame(36).center().toPoint();
  QTest::mouseMove(window_, other);
  QTest::mouseClick(window_, Qt::LeftButton, {}, other);
  settle();
  ASSERT_EQ(played.size(), 2);
  EXPECT_EQ(played.at(1).at(0).toInt(), 36);
}

TEST_F(PosterGridLayerTest, TheMenuActsOnItsCardAndClosesOnceTheCardMayBeAnother) {
  QSignalSpy inspected(layer_, SIGNAL(inspect(int)));
  // A secondary click opens it at the pointer; its entry acts on that card.
  const QPoint at = cardFrame(9).center().toPoint();
  QTest::mouseMove(window_, at);
  QTest::mouseClick(window_, Qt::RightButton, {}, at);
  settle();
  ASSERT_NE(openedMenu(), nullptr);
  EXPECT_EQ(openedMenu()->property("row").toInt(), 9);
  QMetaObject::invokeMethod(openedMenu(), "inspect");
  ASSERT_EQ(inspected.size(), 1);
  EXPECT_EQ(inspected.at(0).at(0).toInt(), 9);

  QTest::keyClick(window_, Qt::Key_Escape);
  settle();

  // With the keyboard focus holding the layer on another card, a hovered card's options
  // button still opens its menu, and the card itself still plays.
  QSignalSpy played(layer_, SIGNAL(play(int)));
  window_->findChild<QQuickItem*>("before")->forceActiveFocus(Qt::TabFocusReason);
  QTest::keyClick(window_, Qt::Key_Tab);
  settle();
  ASSERT_EQ(cardIndex(), 0);
  // The layer's options button lies over the symbol the row draws, at the bottom of the card's
  // caption (a one-line title ends above the cell's bottom), where the report puts it.
  QQuickItem* firstRow = rows()->itemAtIndex(0);
  ASSERT_NE(firstRow, nullptr);
  QQuickItem* layerOptions = findIn(layer_, layerCard()->objectName() + " seçenekleri");
  ASSERT_NE(layerOptions, nullptr);
  QVariantList parts;
  QMetaObject::invokeMethod(firstRow, "reportedParts", Q_RETURN_ARG(QVariantList, parts));
  const auto reported = std::find_if(parts.begin(), parts.end(), [&](const QVariant& part) {
    return part.toMap()[QStringLiteral("name")] == layerOptions->objectName();
  });
  ASSERT_NE(reported, parts.end());
  const QVariantMap place = reported->toMap();
  EXPECT_EQ(layerOptions->mapRectToItem(firstRow, QRectF(0, 0, layerOptions->width(),
                                                         layerOptions->height())),
            QRectF(place["x"].toDouble(), place["y"].toDouble(), place["width"].toDouble(),
                   place["height"].toDouble()));
  EXPECT_LT(place["y"].toDouble() + place["height"].toDouble(), cellHeight_ - 20);

  const QRectF eleventh = cardFrame(10);
  qreal drawn = 0;
  QMetaObject::invokeMethod(rows()->itemAtIndex(10 / columns_), "cardHeight",
                            Q_RETURN_ARG(qreal, drawn), Q_ARG(int, 10 % columns_));
  ASSERT_GT(drawn, 0);
  const QPoint optionsAt(static_cast<int>(eleventh.right()) - 11,
                         static_cast<int>(eleventh.top() + drawn) - 12);
  QTest::mouseMove(window_, optionsAt);
  QTest::mouseClick(window_, Qt::LeftButton, {}, optionsAt);
  settle();
  ASSERT_NE(openedMenu(), nullptr);
  EXPECT_EQ(openedMenu()->property("row").toInt(), 10);
  EXPECT_EQ(played.size(), 0);
  QTest::keyClick(window_, Qt::Key_Escape);
  settle();
  window_->findChild<QQuickItem*>("before")->forceActiveFocus(Qt::TabFocusReason);
  QTest::keyClick(window_, Qt::Key_Tab);
  settle();
  ASSERT_EQ(cardIndex(), 0);
  QTest::mouseClick(window_, Qt::LeftButton, {}, eleventh.center().toPoint());
  settle();
  ASSERT_EQ(played.size(), 1);
  EXPECT_EQ(played.at(0).at(0).toInt(), 10);
  EXPECT_EQ(cardIndex(), 0);
  window_->findChild<QQuickItem*>("before")->forceActiveFocus(Qt::TabFocusReason);
  settle();

  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"its row handed on", [&] { scrollTo(12 * cellHeight_); }},
      {"the model reset", [&] { fill(60, "other"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scrollTo(0);
    // The options button opens it under itself.
    const QPoint card = cardFrame(8).center().toPoint();
    QTest::mouseMove(window_, card);
    settle();
    QQuickItem* options = findIn(layer_, layerCard()->objectName() + " seçenekleri");
    ASSERT_NE(options, nullptr);
    const QPointF optionsAt = options->mapToScene(QPointF(11, 12));
    QTest::mouseMove(window_, optionsAt.toPoint());
    QTest::mouseClick(window_, Qt::LeftButton, {}, optionsAt.toPoint());
    settle();
    ASSERT_NE(openedMenu(), nullptr);
    EXPECT_EQ(openedMenu()->property("row").toInt(), 8);
    EXPECT_TRUE(openedMenu()->property("visible").toBool());
    settle(200);
    grab(window_, QStringLiteral("poster-grid-menu-%1").arg(c.name).replace(' ', '-'));
    c.change();
    settle(300);
    EXPECT_EQ(openedMenu(), nullptr);
  }
}

TEST_F(PosterGridLayerTest, TabWalksEveryCardAndItsOptionsAcrossRowEndsAndLeavesAtTheEnds) {
  fill(10, "film");
  settle();
  QQuickItem* before = window_->findChild<QQuickItem*>("before");
  before->forceActiveFocus(Qt::TabFocusReason);
  QStringList forward;
  for (int step = 0; step < 21; ++step) {
    QTest::keyClick(window_, Qt::Key_Tab);
    settle();
    forward << focused()->objectName();
    if (step == 0) {
      // The card under the focus: its ring, its overlay, its name and what it does, its sound.
      EXPECT_TRUE(findIn(layer_, "focusRing")->isVisible());
      EXPECT_TRUE(findIn(layerCard(), "playOverlay")->isVisible());
      QAccessibleInterface* card = QAccessible::queryAccessibleInterface(focused());
      ASSERT_NE(card, nullptr);
      EXPECT_EQ(card->text(QAccessible::Name), "film 0");
      EXPECT_EQ(card->text(QAccessible::Description), "İzlemeye başla");
      EXPECT_EQ(PosterSound::shared().lastKey(), "sound 0");
      settle(200);
      grab(window_, "poster-grid-focused");
    }
  }
  QStringList expected;
  for (int index = 0; index < 10; ++index) {
    expected << QStringLiteral("film %1").arg(index)
             << QStringLiteral("film %1 seçenekleri").arg(index);
  }
  expected << "after";
  EXPECT_EQ(forward, expected);
  // And back again, out at the first card.
  QStringList backward;
  for (int step = 0; step < 21; ++step) {
    QTest::keyClick(window_, Qt::Key_Backtab);
    settle();
    backward << focused()->objectName();
  }
  expected.removeLast();
  std::reverse(expected.begin(), expected.end());
  expected << "before";
  EXPECT_EQ(backward, expected);
}

// Another window active for a while: the card that had the focus has it again afterwards,
// whichever card the pointer passed over meanwhile.
TEST_F(PosterGridLayerTest, TheFocusedCardKeepsTheFocusWhileAnotherWindowIsActive) {
  window_->findChild<QQuickItem*>("before")->forceActiveFocus(Qt::TabFocusReason);
  for (int step = 0; step < 5; ++step) QTest::keyClick(window_, Qt::Key_Tab);
  settle();
  ASSERT_EQ(focused()->objectName(), "film 2");
  QQuickWindow other;
  other.resize(100, 100);
  other.show();
  other.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  settle();
  QTest::mouseMove(window_, cardFrame(5).center().toPoint());
  settle();
  window_->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
  settle();
  EXPECT_EQ(focused()->objectName(), "film 2");
  EXPECT_EQ(cardIndex(), 2);
}

TEST_F(PosterGridLayerTest, TheFocusedCardComesIntoViewAndKeepsItsRow) {
  QSignalSpy played(layer_, SIGNAL(play(int)));
  QQuickItem* before = window_->findChild<QQuickItem*>("before");
  before->forceActiveFocus(Qt::TabFocusReason);
  // Down to the fourth row's second card, beyond the two rows the grid shows.
  for (int step = 0; step < 2 * 22 + 1; ++step) QTest::keyClick(window_, Qt::Key_Tab);
  settle();
  ASSERT_EQ(focused()->objectName(), "film 22");
  const QRectF frame = cardFrame(22);
  EXPECT_GE(frame.top(), gridTop());
  EXPECT_LE(frame.bottom(), gridTop() + 600);
  QTest::keyClick(window_, Qt::Key_Return);
  ASSERT_EQ(played.size(), 1);
  EXPECT_EQ(played.at(0).at(0).toInt(), 22);
  // Scrolled away by the wheel's way, the focused card's row stays bound and the focus on it.
  QQuickItem* row = rows()->itemAtIndex(3);
  ASSERT_NE(row, nullptr);
  scrollTo(6 * cellHeight_);
  EXPECT_EQ(rows()->itemAtIndex(3), row);
  EXPECT_EQ(focused()->objectName(), "film 22");
  // Once the focus leaves, the row is handed on like any other.
  before->forceActiveFocus(Qt::TabFocusReason);
  settle();
  scrollTo(6 * cellHeight_ + 1);
  EXPECT_EQ(rows()->itemAtIndex(3), nullptr);
}

}  // namespace
}  // namespace velmora::testing
