// How the browse list models follow a rebuilt presentation: rows whose items stay the same are
// kept (their views keep their delegates), shelves kept by id in their order stay rows while the
// rows of shelves added or dropped anywhere are inserted or removed, and anything else resets.
// Qt's model tester checks every signal.
#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/state/catalog_item_list_model.h"
#include "app/state/shelf_list_model.h"

namespace velmora {
namespace {

// Builds small lists of films and shelves, hands them to the list models twice, and counts the
// signals sent by the second hand-over. Films made from the same number are equal in content,
// which is what lets a test pass new lists that hold the same items. Spies are created after the
// starting content is set, so that they see only the change under test. Shelf tests also compare
// item model pointers, since a kept shelf must keep the very same object.
CatalogItem film(int number) {
  CatalogItem item;
  item.id = std::to_string(number);
  item.kind = MediaKind::movie;
  item.title = "Film " + std::to_string(number);
  item.scope = "acc:1";
  return item;
}

// Numbers run upwards from the first: films(10, 2) gives Film 10 and Film 11.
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
  // Attached while the model is still empty, so that the first fill is checked as well.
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
  // Only the title changes and the id stays 3, so a comparison by id alone would miss it.
  renamed[2].title = "Başka bir film";
  const std::vector<Case> changes = {
      {"one item differs", renamed},
      {"another order", {film(2), film(1), film(3), film(4), film(5)}},
      {"one item more", films(1, 6)},
      {"one item fewer", films(1, 4)},
  };
  model.setContent(contentOf(films(1, 5)));
  for (const Case& change : changes) {
    // Every case starts from the same five films. Going back to them may itself reset the model,
    // which is why the spy is cleared afterwards.
    model.setContent(contentOf(films(1, 5)));
    resets.clear();
    model.setContent(contentOf(change.items));
    // Added or dropped items reset this model too; only the shelf model inserts and removes rows.
    EXPECT_EQ(resets.count(), 1) << change.what;
    EXPECT_EQ(model.count(), static_cast<int>(change.items.size())) << change.what;
    EXPECT_EQ(titleAt(model, 0), QString::fromStdString(change.items[0].title)) << change.what;
  }
}

class ShelfListModelUpdateTest : public ::testing::Test {
 protected:
  // Every test starts from one shelf, a, with Films 1 to 3 and a limit of 18 items for each shelf.
  void SetUp() override { model.setShelves(std::vector<Shelf>{shelf("a", films(1, 3))}, 18); }

  CatalogItemListModel* items(int row) const { return model.itemsAt(row); }

  ShelfListModel model;
  // Declared after the model because it takes its address: members are built in this order and
  // destroyed in reverse, so the tester never outlives the model.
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
  // The signal's arguments are parent, first row and last row, so 1 and 1 mean a single row after
  // shelf a.
  EXPECT_EQ(inserted.at(0).at(1).toInt(), 1);
  EXPECT_EQ(inserted.at(0).at(2).toInt(), 1);
  EXPECT_EQ(firstResets.count(), 0);  // the kept shelf's cards stay
  // The same object, not just equal content: a view bound to this pointer goes on working.
  EXPECT_EQ(items(0), first);
  ASSERT_EQ(model.count(), 2);
  EXPECT_EQ(items(1)->count(), 2);
  EXPECT_EQ(titleAt(*items(1), 0), "Film 10");
}

TEST_F(ShelfListModelUpdateTest, ShelvesDroppedFromTheEndAreRowsRemoved) {
  model.setShelves(
      std::vector<Shelf>{shelf("a", films(1, 3)), shelf("b", films(10, 2)), shelf("c", films(20, 1))},
      18);
  // This pointer is read again after the shelf is dropped, so the item model must still exist
  // then, merely emptied.
  CatalogItemListModel* dropped = items(2);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

  model.setShelves(std::vector<Shelf>{shelf("a", films(1, 3))}, 18);
  EXPECT_EQ(resets.count(), 0);
  ASSERT_EQ(removed.count(), 1);
  // Rows 1 to 2 go in one signal, since b and c are neighbours.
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

  // The id stays a, which makes it the same shelf, while the title and the number of films (3 to
  // 4) both change.
  Shelf renamed = shelf("a", films(1, 4));
  renamed.title = "Yeni başlık";
  model.setShelves(std::vector<Shelf>{renamed}, 18);
  EXPECT_EQ(resets.count(), 0);
  // One signal covers the new title and the new item count together.
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(model.data(model.index(0, 0), ShelfListModel::TitleRole).toString(), "Yeni başlık");
  EXPECT_EQ(model.data(model.index(0, 0), ShelfListModel::ItemCountRole).toInt(), 4);
  EXPECT_EQ(firstResets.count(), 1);  // other items: that shelf's cards are made again
  EXPECT_EQ(first->count(), 4);
}

// Shelves by their ids, each with items of its own.
std::vector<Shelf> shelvesOf(const std::string& ids) {
  std::vector<Shelf> list;
  // Ids are single letters and set the film numbers: a gives 10 and 11, b gives 20 and 21, so no
  // two shelves share a film.
  for (const char id : ids) list.push_back(shelf(std::string(1, id), films(10 * (id - 'a' + 1), 2)));
  return list;
}

// With one-letter ids, the position in the result is the row number; the test below relies on this
// to find a row's id.
std::string idsOf(const ShelfListModel& model) {
  std::string ids;
  for (int row = 0; row < model.count(); ++row) {
    ids += model.data(model.index(row, 0), ShelfListModel::ShelfIDRole).toString().toStdString();
  }
  return ids;
}

TEST_F(ShelfListModelUpdateTest, ShelvesAddedOrDroppedAnywhereKeepTheOthersRows) {
  struct Case {
    const char* before;
    const char* after;
    int removedRows;
    int insertedRows;
  };
  // The counts are rows, not signals. From abd to bcde, a goes (1 removed), c enters between b and
  // d, and e enters at the end (2 inserted), while b and d stay.
  const std::vector<Case> changes = {
      {"c", "abc", 0, 2},   // a first home page's series, then the films' shelves above them
      {"ac", "abc", 0, 1},  // one in the middle
      {"abc", "ac", 1, 0},
      {"abcd", "bd", 2, 0},
      {"abd", "bcde", 1, 2},  // dropped and added at once
      {"ab", "xy", 2, 2},     // nothing kept
  };
  for (const Case& change : changes) {
    model.setShelves(shelvesOf(change.before), 18);
    std::map<std::string, CatalogItemListModel*> modelOf;
    for (int row = 0; row < model.count(); ++row) {
      // Remembers which item model each shelf had before the change, to compare pointers
      // afterwards.
      modelOf[idsOf(model).substr(static_cast<std::size_t>(row), 1)] = items(row);
    }
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    std::vector<QSignalSpy*> keptResets;
    for (const auto& [id, itemModel] : modelOf) {
      if (std::string(change.after).find(id) != std::string::npos) {
        // Made on the heap because a spy is a QObject and cannot be copied into a vector; each is
        // deleted after its check.
        keptResets.push_back(new QSignalSpy(itemModel, &QAbstractItemModel::modelReset));
      }
    }

    model.setShelves(shelvesOf(change.after), 18);
    EXPECT_EQ(resets.count(), 0) << change.before << " > " << change.after;
    EXPECT_EQ(idsOf(model), change.after);
    int removedRows = 0;
    // First and last are inclusive, hence the plus one. Summing over signals accepts any grouping:
    // abcd to bd drops rows that are not neighbours, so it takes more than one signal.
    for (const auto& signal : removed) removedRows += signal.at(2).toInt() - signal.at(1).toInt() + 1;
    int insertedRows = 0;
    for (const auto& signal : inserted) insertedRows += signal.at(2).toInt() - signal.at(1).toInt() + 1;
    EXPECT_EQ(removedRows, change.removedRows) << change.before << " > " << change.after;
    EXPECT_EQ(insertedRows, change.insertedRows) << change.before << " > " << change.after;
    for (int row = 0; row < model.count(); ++row) {
      const std::string id = idsOf(model).substr(static_cast<std::size_t>(row), 1);
      // A kept shelf keeps its item model and its cards; every shelf lists its own items.
      if (modelOf.contains(id)) {
        EXPECT_EQ(items(row), modelOf[id]) << id;
      }
      // Catches an item model paired with the wrong shelf after rows have moved: the row with id b
      // must begin with Film 20.
      EXPECT_EQ(titleAt(*items(row), 0),
                QString::fromStdString("Film " + std::to_string(10 * (id[0] - 'a' + 1))))
          << change.after << " row " << row;
    }
    for (QSignalSpy* spy : keptResets) {
      EXPECT_EQ(spy->count(), 0) << change.before << " > " << change.after;
      delete spy;
    }
  }
}

TEST_F(ShelfListModelUpdateTest, AnotherOrderOrLimitResets) {
  model.setShelves(std::vector<Shelf>{shelf("a", films(1, 3)), shelf("b", films(10, 2))}, 18);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

  // The ids are the same set, but b now stands before a, so the kept shelves are no longer in
  // their old order.
  model.setShelves(std::vector<Shelf>{shelf("b", films(10, 2)), shelf("a", films(1, 3))}, 18);
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(titleAt(*items(0), 0), "Film 10");

  // Same shelves in the same order; only the limit drops from 18 to 1, and that alone resets the
  // model.
  model.setShelves(std::vector<Shelf>{shelf("b", films(10, 2)), shelf("a", films(1, 3))}, 1);
  EXPECT_EQ(resets.count(), 2);
  // The limit applies within each shelf: shelf a was given three films and shows one.
  EXPECT_EQ(items(1)->count(), 1);
}

}  // namespace
}  // namespace velmora
