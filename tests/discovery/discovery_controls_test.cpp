// The screen's controls on the full-size catalogue: the pager at one, two and three pages, the
// page field's inputs, the category picker's rows, search and choice, the live country menu and
// category chips, and the scroll offset kept per route.
#include <QQmlProperty>

#include "app/discovery/discovery_layout.h"
#include "discovery/discovery_world.h"

namespace velmora::testing {
namespace {

using ControlsTest = DiscoveryTest;

TEST(AdaptiveColumnsTest, ColumnsFollowTheMinimumAndStopAtTheMaximum) {
  struct Case {
    double width;
    int count;
    double cardWidth;
  };
  const Case cases[] = {
      {100, 1, 100},    // narrower than one minimum column: one column, as wide as there is
      {128, 1, 128},    {271, 1, 185},  // a second column needs 128 + 16 + 128
      {272, 2, 128},    {1000, 7, 129}, {1028, 7, 133},
  };
  for (const Case& c : cases) {
    const AdaptiveColumns columns = adaptiveColumns(c.width, 128, 185, 16);
    EXPECT_EQ(columns.count, c.count) << c.width;
    EXPECT_DOUBLE_EQ(columns.width, c.cardWidth) << c.width;
  }
}

// A live country and category whose channel list has the given number of pages, if any.
std::optional<std::pair<std::string, std::string>> liveListWithPages(const AppStore& store,
                                                                     int pages) {
  std::vector<std::string> countries = store.channels().countries();
  countries.insert(countries.begin(), "");
  for (const std::string& country : countries) {
    for (const std::string& category : store.channels().categories(country)) {
      const auto size = static_cast<int>(store.channels().positions(country, category).size());
      const int count = (size + 35) / 36;
      if (count == pages || (pages == 3 && count >= 3)) return std::pair(country, category);
    }
  }
  return std::nullopt;
}

TEST_F(ControlsTest, ThePagerShowsFromTwoPagesAndThePageFieldFromThree) {
  const auto expectPager = [&](int pages) {
    EXPECT_EQ(store().pageCount(), pages);
    EXPECT_EQ(shows("pagerTop"), pages >= 2);
    EXPECT_EQ(shows("pagerBottom"), pages >= 2);
    EXPECT_EQ(shows("pageJump"), pages >= 3);
    if (pages >= 2) {
      EXPECT_EQ(textOf("pageText"), QStringLiteral("Sayfa 1 / %1").arg(pages));
      EXPECT_FALSE(find("previousPage")->isEnabled());
      EXPECT_TRUE(find("nextPage")->isEnabled());
    }
  };
  // Live lists of one page and of many.
  select(AppRoute::live);
  for (const int pages : {1, 3}) {
    SCOPED_TRACE(pages);
    const auto list = liveListWithPages(store(), pages);
    ASSERT_TRUE(list) << "no live list of that size";
    store().selectCountry(list->first);
    store().chooseLiveCategory(QString::fromStdString(list->second));
    settle();
    ASSERT_TRUE(waitShown("channelGrid"));
    expectPager(std::max(pages, store().pageCount()));
    EXPECT_EQ(store().liveCategory(), list->second);
  }

  // Two pages: 40 favourite films under the films kind.
  const auto& films = store().catalogs().at(MediaKind::movie).items();
  const std::vector<CatalogItem> chosen(films.begin(), films.begin() + 40);
  toggleFavorites(chosen);
  select(AppRoute::favorites);
  store().selectCategory("@kind/movie", "Filmler");
  ASSERT_TRUE(waitShown("posterGrid"));
  SCOPED_TRACE("favourites");
  expectPager(2);
  store().setPage(2);
  settle();
  EXPECT_EQ(store().pagedItemsModel()->count(), 4);
  EXPECT_TRUE(find("previousPage")->isEnabled());
  EXPECT_FALSE(find("nextPage")->isEnabled());
  shoot("favorites-page2");
  toggleFavorites(chosen);
}

TEST_F(ControlsTest, ThePageFieldGoesOnlyToAnotherPageOfTheList) {
  select(AppRoute::movies);
  ASSERT_TRUE(waitShown("pageJump"));
  const int count = store().pageCount();
  ASSERT_GE(count, 5);
  struct Case {
    QString input;
    std::int64_t page;  // the page afterwards
  };
  const Case cases[] = {
      {"0", 1},  {QString::number(count + 1), 1}, {"1", 1}, {"3a", 1}, {" 3", 1},
      {"", 1},   {"+3", 3},                      {"-2", 3}, {"2", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.toStdString());
    QQuickItem* field = find("pageJump");
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    QQmlProperty::write(field, "text", c.input);
    QTest::keyClick(window(), Qt::Key_Return);
    settle();
    EXPECT_EQ(store().browseSelection().page, c.page);
    // A page change builds a new scroll view: read the field again.
    EXPECT_EQ(find("pageJump")->property("text").toString(), "");
  }
}

TEST_F(ControlsTest, ThePickerListsSearchesAndChoosesCategories) {
  select(AppRoute::movies);
  ASSERT_TRUE(waitShown("categoryButton"));
  EXPECT_EQ(textOf("categoryButton"), "Kategoriler");
  QTest::mouseClick(window(), Qt::LeftButton, {}, frame(find("categoryButton")).center());
  ASSERT_TRUE(waitShown("pickerRows"));
  ASSERT_TRUE(waitFor([&] { return !store().categoryRowsModel()->preparing(); },
                      std::chrono::seconds(30)));
  settle();
  CategoryRowListModel* rows = store().categoryRowsModel();
  ASSERT_GT(rows->count(), 2);
  EXPECT_EQ(rows->titleAt(0), "Tümü");
  EXPECT_EQ(rows->data(rows->index(0), CategoryRowListModel::CountRole).toLongLong(),
            static_cast<qint64>(store().catalogs().at(MediaKind::movie).items().size()));
  EXPECT_TRUE(rows->data(rows->index(0), CategoryRowListModel::CurrentRole).toBool());
  EXPECT_TRUE(shows("categoryRow_Tümü"));
  shoot("movies-picker");

  // Typing narrows the rows; text matching nothing says so, and clearing brings "Tümü" back.
  QQuickItem* search = find("pickerSearch");
  ASSERT_NE(search, nullptr);
  QQmlProperty::write(search, "text", "qqqzzz");
  settle();
  EXPECT_TRUE(shows("noCategory"));
  EXPECT_FALSE(shows("categoryRow_Tümü"));
  shoot("movies-picker-nothing");
  QQmlProperty::write(search, "text", "");
  settle();
  EXPECT_FALSE(shows("noCategory"));
  EXPECT_TRUE(shows("categoryRow_Tümü"));

  // Choosing the second row selects it and closes the sheet.
  const QString title = rows->titleAt(1);
  const QString id = rows->idAt(1);
  QQmlProperty::write(search, "text", title.left(4));
  settle();
  QQuickItem* row = find("categoryRow_" + title);
  ASSERT_NE(row, nullptr) << title.toStdString();
  QTest::mouseClick(window(), Qt::LeftButton, {}, frame(row).center());
  settle(300);
  EXPECT_FALSE(shows("pickerRows"));
  EXPECT_EQ(store().browseSelection().category, id.toStdString());
  EXPECT_EQ(textOf("categoryButton"), title);
  EXPECT_EQ(find("headerSearchInput")->property("placeholderText").toString(),
            "Bu kategoride ara");
  ASSERT_TRUE(waitShown("posterGrid"));
  shoot("movies-category");

  // Escape closes the sheet without a choice; it opens again with an empty search field.
  QTest::mouseClick(window(), Qt::LeftButton, {}, frame(find("categoryButton")).center());
  ASSERT_TRUE(waitShown("pickerRows"));
  EXPECT_EQ(find("pickerSearch")->property("text").toString(), "");
  QTest::keyClick(window(), Qt::Key_Escape);
  settle(300);
  EXPECT_FALSE(shows("pickerRows"));
  EXPECT_EQ(store().browseSelection().category, id.toStdString());
}

TEST_F(ControlsTest, TheCountryMenuAndTheChipsChooseTheLiveList) {
  select(AppRoute::live);
  ASSERT_TRUE(waitShown("countryMenu"));
  EXPECT_EQ(textOf("countryMenu"), "Ülkeler");
  QTest::mouseClick(window(), Qt::LeftButton, {}, frame(find("countryMenu")).center());
  ASSERT_TRUE(waitShown("country_all"));
  ASSERT_GE(store().liveCountriesModel()->count(), 2);
  const QString country = store().liveCountriesModel()->idAt(1);
  shoot("live-countries");
  QQuickItem* entry = find("country_" + country);
  ASSERT_NE(entry, nullptr);
  QTest::mouseClick(window(), Qt::LeftButton, {}, frame(entry).center());
  settle(200);
  EXPECT_EQ(QString::fromStdString(store().browseSelection().country), country);
  EXPECT_EQ(textOf("countryMenu"), store().countryMenuTitle());
  EXPECT_NE(textOf("countryMenu"), "Ülkeler");

  // The second chip of the country.
  ASSERT_GE(store().liveCategoriesModel()->count(), 2);
  const QString category = store().liveCategoriesModel()->idAt(1);
  QQuickItem* chip = find("chip_" + category);
  ASSERT_NE(chip, nullptr);
  QTest::mouseClick(window(), Qt::LeftButton, {}, frame(chip).center());
  settle();
  EXPECT_EQ(QString::fromStdString(store().liveCategory()), category);
  ASSERT_TRUE(waitShown("channelGrid"));

  // "Tüm ülkeler" stores the empty country.
  store().selectCountry("");
  settle();
  EXPECT_EQ(textOf("countryMenu"), "Ülkeler");
}

// The menu hangs from its button: a click on the button while the menu is open closes it
// (rather than the press closing it and the click opening it again), and the next click
// opens it again.
TEST_F(ControlsTest, ClickingTheCountryMenuAgainClosesItAndOnceMoreOpensIt) {
  select(AppRoute::live);
  ASSERT_TRUE(waitShown("countryMenu"));
  const auto clickMenu = [&] {
    QTest::mouseClick(window(), Qt::LeftButton, {}, frame(find("countryMenu")).center());
    settle(200);
  };
  clickMenu();
  ASSERT_TRUE(waitShown("country_all"));
  clickMenu();
  EXPECT_FALSE(shows("country_all"));
  clickMenu();
  EXPECT_TRUE(waitShown("country_all"));
  QTest::keyClick(window(), Qt::Key_Escape);
  settle(200);
  EXPECT_FALSE(shows("country_all"));
}

TEST_F(ControlsTest, EachRouteKeepsItsOwnScrollOffset) {
  select(AppRoute::movies);
  ASSERT_TRUE(waitShown("posterGrid"));
  auto scroll = [&] { return find("discoveryScroll"); };
  ASSERT_NE(scroll(), nullptr);
  QQmlProperty::write(scroll(), "contentY", 900.0);
  settle();
  EXPECT_DOUBLE_EQ(store().scrollOffsets().at(AppRoute::movies), 900);
  const QString moviesKey = store().scrollKey();

  select(AppRoute::series);
  ASSERT_TRUE(waitShown("posterGrid"));
  settle(100);
  EXPECT_DOUBLE_EQ(scroll()->property("contentY").toDouble(), 0);
  QQmlProperty::write(scroll(), "contentY", 400.0);
  settle();
  // A late report of the films' replaced view writes nothing.
  EXPECT_FALSE(store().saveScrollOffset(moviesKey, 50));
  EXPECT_DOUBLE_EQ(store().scrollOffsets().at(AppRoute::movies), 900);

  select(AppRoute::movies);
  ASSERT_TRUE(waitShown("posterGrid"));
  settle(150);
  EXPECT_DOUBLE_EQ(scroll()->property("contentY").toDouble(), 900);
  select(AppRoute::series);
  settle(150);
  EXPECT_DOUBLE_EQ(scroll()->property("contentY").toDouble(), 400);

  // A saved offset beyond the content is kept inside it.
  select(AppRoute::favorites);
  store().setScrollOffset(AppRoute::favorites, 5000);
  select(AppRoute::series);
  select(AppRoute::favorites);
  settle(150);
  EXPECT_DOUBLE_EQ(scroll()->property("contentY").toDouble(), 0);

  // A new page starts at its top.
  select(AppRoute::movies);
  store().setPage(2);
  settle(150);
  EXPECT_DOUBLE_EQ(scroll()->property("contentY").toDouble(), 0);
  EXPECT_DOUBLE_EQ(store().scrollOffsets().at(AppRoute::movies), 0);
}

}  // namespace
}  // namespace velmora::testing
