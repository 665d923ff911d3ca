// How the browse list models follow a rebuilt presentation: rows whose items stay the same are
// kept (their views keep their delegates), shelves kept by id stay rows while rows are added or
// removed at the end, and anything else resets. Qt's model tester checks every signal.
#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/state/catalog_item_list_model.h"
#include "app/state/shelf_list_model.h"

namespace velmora {
namespace {

CatalogItem film(int number) {
  CatalogItem item;
  item.id = std::to_string(number);
  item.kind = MediaKind::movie;
  item.title = "Film " + std::to_string(number);
  item.scope = "acc:1";
  return item;
}

std::vector<CatalogItem> films(int from, int count) {
  std::vector<CatalogItem> list;
  for (int i = from; i < from + count; ++i) list.push_back(film(i));
  return list;
}

CatalogItemListModel::Content contentOf(std::vector<CatalogItem> items) {
  CatalogItemListModel::Content content;
  content.segments.emplace_back(std::move(items));
  return content;
}

Shelf shelf(const std::string& id, std::vector<CatalogItem> items) {
  return Shelf{id, "Raf " + id, std::move(items)};
}

QString titleAt(const QAbstractItemModel& model, int row) {
  return model.data(model.index(row, 0), CatalogItemListModel::TitleRole).toString();
}

TEST(CatalogItemListModelUpdateTest, TheSameItemsInNewListsKeepTheRows) {
  CatalogItemListModel model;
  QAbstractItemModelTester tester(&model);
  model.setContent(contentOf(films(1, 5)));
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QSignalSpy counts(&model, &CatalogItemListModel::countChanged);

  // A rebuild over a newer catalogue hands over new lists with the same items.
  model.setContent(contentOf(films(1, 5)));
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(counts.count(), 0);
  // The rows read the new lists: the old ones may be gone.
  EXPECT_EQ(titleAt(model, 4), "Film 5");

  struct Case {
    const char* what;
    std::vector<CatalogItem> items;
  };
  std::vector<CatalogItem> renamed = films(1, 5);
  renamed[2].title = "Başka bir film";
  const std::vector<Case> changes = {
      {"one item differs", renamed},
      {"another order", {film(2), film(1), film(3), film(4), film(5)}},
      {"one item more", films(1, 6)},
      {"one item fewer", films(1, 4)},
  };
  model.setContent(contentOf(films(1, 5)));
  for (const Case& change : changes) {
    model.setContent(contentOf(films(1, 5)));
    resets.clear();
    model.setContent(contentOf(change.items));
    EXPECT_EQ(resets.count(), 1) << change.what;
    EXPECT_EQ(model.count(), static_cast<int>(change.items.size())) << change.what;
    EXPECT_EQ(titleAt(model, 0), QString::fromStdString(change.items[0].title)) << change.what;
  }
}

class ShelfListModelUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override { model.setShelves(std::vector<Shelf>{shelf("a", films(1, 3))}, 18); }

  CatalogItemListModel* items(int row) const { return model.itemsAt(row); }

  ShelfListModel model;
  QAbstractItemModelTester tester{&model};
};

TEST_F(ShelfListModelUpdateTest, AShelfAddedAtTheEndIsOneRowInserted) {
  CatalogItemListModel* first = items(0);
  QAbstractItemModelTester firstTester(first);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy firstResets(first, &QAbstractItemModel::modelReset);

  model.setShelves(std::vector<Shelf>{shelf("a", films(1, 3)), shelf("b", films(10, 2))}, 18);
  EXPECT_EQ(resets.count(), 0);
  ASSERT_EQ(inserted.count(), 1);
  EXPECT_EQ(inserted.at(0).at(1).toInt(), 1);
  EXPECT_EQ(inserted.at(0).at(2).toInt(), 1);
  EXPECT_EQ(firstResets.count(), 0);  // the kept shelf's cards stay
  EXPECT_EQ(items(0), first);
  ASSERT_EQ(model.count(), 2);
  EXPECT_EQ(items(1)->count(), 2);
  EXPECT_EQ(titleAt(*items(1), 0), "Film 10");
}

TEST_F(ShelfListModelUpdateTest, ShelvesDroppedFromTheEndAreRowsRemoved) {
  model.setShelves(
      std::vector<Shelf>{shelf("a", films(1, 3)), shelf("b", films(10, 2)), shelf("c", films(20, 1))},
      18);
  CatalogItemListModel* dropped = items(2);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

  model.setShelves(std::vector<Shelf>{shelf("a", films(1, 3))}, 18);
  EXPECT_EQ(resets.count(), 0);
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(removed.at(0).at(1).toInt(), 1);
  EXPECT_EQ(removed.at(0).at(2).toInt(), 2);
  EXPECT_EQ(model.count(), 1);
  EXPECT_EQ(dropped->count(), 0);  // a dropped shelf's model holds nothing
}

TEST_F(ShelfListModelUpdateTest, AKeptShelfFollowsItsTitleAndItems) {
  CatalogItemListModel* first = items(0);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy firstResets(first, &QAbstractItemModel::modelReset);

  Shelf renamed = shelf("a", films(1, 4));
  renamed.title = "Yeni başlık";
  model.setShelves(std::vector<Shelf>{renamed}, 18);
  EXPECT_EQ(resets.count(), 0);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(model.data(model.index(0, 0), ShelfListModel::TitleRole).toString(), "Yeni başlık");
  EXPECT_EQ(model.data(model.index(0, 0), ShelfListModel::ItemCountRole).toInt(), 4);
  EXPECT_EQ(firstResets.count(), 1);  // other items: that shelf's cards are made again
  EXPECT_EQ(first->count(), 4);
}

TEST_F(ShelfListModelUpdateTest, AnotherOrderOrLimitResets) {
  model.setShelves(std::vector<Shelf>{shelf("a", films(1, 3)), shelf("b", films(10, 2))}, 18);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

  model.setShelves(std::vector<Shelf>{shelf("b", films(10, 2)), shelf("a", films(1, 3))}, 18);
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(titleAt(*items(0), 0), "Film 10");

  model.setShelves(std::vector<Shelf>{shelf("b", films(10, 2)), shelf("a", films(1, 3))}, 1);
  EXPECT_EQ(resets.count(), 2);
  EXPECT_EQ(items(1)->count(), 1);
}

}  // namespace
}  // namespace velmora
