// The detail sheets and the search sheet in the application's window, against the demo
// service: what each shows, its states, its actions through the store, and Esc.
#include <QGuiApplication>
#include <QQuickStyle>
#include <QTest>

#include <gtest/gtest.h>

#include "app/browse/poster_sound.h"
#include "app/components/resource_lookup.h"
#include "app/details/series_details_model.h"
#include "app/payment_web/payment_browser_model.h"
#include "app/player/player_host.h"
#include "app/player/player_screen_state.h"
#include "app/player_core/vlc_instance.h"
#include "app/search/search_view_model.h"
#include "app/shell/qml_plugins.h"
#include "app_sheets/demo_window.h"
#include "core/browse/detail_texts.h"

namespace velmora::testing {
namespace {

// Drives the real QML sheets with mouse and key events and compares what is visible with the store
// and the sheets' models. main() prepares the environment, starts one demo window and publishes it
// here before the tests run; when it is null, the tests skip. As the window, store and demo
// service are shared, the fixture closes playback and sheets before and after each test, and a
// test puts back whatever else it changes. Most tests open a sheet through the store, wait for its
// transition, act on items found by object name, and then wait for the store and the sheet to
// follow.
DemoWindow* demoWindow = nullptr;

class SheetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the bodies can use the window without a
    // null check.
    if (demoWindow == nullptr) GTEST_SKIP() << "the demo window did not start";
    closeAll();
  }
  void TearDown() override {
    // TearDown runs even after a skipped SetUp, so the pointer has to be tested again.
    if (demoWindow != nullptr) closeAll();
  }

  // Returns the shared window to a state with no sheet and no playback. A playback still being
  // prepared counts as open, because it could otherwise appear in the middle of the next test.
  static void closeAll() {
    AppStore& store = demoWindow->store();
    store.closePlayback();
    store.setShowSearch(false);
    store.setDetails(std::nullopt);
    store.setFilmDetails(std::nullopt);
    eventually([&] { return !store.playing() && !store.preparingPlayback(); }, 10);
    pause(300);  // the popups' exit
  }

  DemoWindow& demo() { return *demoWindow; }
  AppStore& store() { return demoWindow->store(); }

  // Refers to the items the store holds and doesn't copy them. at() throws for a kind that isn't
  // loaded, but the window only starts successfully once three catalogues are there.
  const std::vector<CatalogItem>& catalogue(MediaKind kind) {
    return store().catalogs().at(kind).items();
  }

  // A popup's "opened" turns true only when its enter transition has ended, so items have their
  // final places before they are clicked or measured.
  bool opened(QObject* sheet) {
    return eventually([&] { return sheet->property("opened").toBool(); }, 10);
  }
  // "visible" stays true during the exit transition, so this waits until the popup is really gone.
  bool closed(QObject* sheet) {
    return eventually([&] { return !sheet->property("visible").toBool(); }, 10);
  }

  // The marker "<hidden>" tells an item that isn't shown from one that shows an empty text.
  QString text(QObject* sheet, const char* name) {
    QQuickItem* item = demo().inPopup(sheet, QString::fromUtf8(name));
    return item != nullptr ? item->property("text").toString() : QStringLiteral("<hidden>");
  }

  void click(QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    // Item coordinates are mapped to the scene, which is what the window's mouse events use. The
    // click therefore lands on the item wherever its popup stands or its list has scrolled.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&demo().window(), Qt::LeftButton, {}, centre.toPoint());
  }

  // Types `text` into whatever has the keyboard focus, one key at a time.
  void type(const QString& text) {
    for (const QChar c : text) {
      // The character travels as the event's text with an unknown key code, so Turkish letters
      // need no matching key or keyboard layout.
      QTest::sendKeyEvent(QTest::Click, &demo().window(), Qt::Key_unknown, QString(c),
                          Qt::NoModifier);
    }
  }

  void escape() {
    demo().window().requestActivate();
    QTest::keyClick(&demo().window(), Qt::Key_Escape);
  }
};

TEST_F(SheetsTest, SeriesSheetShowsSeasonsAndEpisodesAndPlaysAnEpisodeWithTheWholeSeries) {
  // A series with at least two seasons.
  std::optional<SeriesDetail> detail;
  for (const CatalogItem& series : catalogue(MediaKind::series)) {
    store().inspect(series);
    // The details of the series looked at before may still be in the store, so the wait compares
    // keys and doesn't just test that there are details.
    ASSERT_TRUE(eventually([&] {
      return store().details() && store().details()->series.key() == series.key();
    }));
    if (store().details()->seasons.size() >= 2) {
      // A copy is kept, because the store drops its detail once an episode plays and the checks
      // after that still need the seasons.
      detail = store().details();
      break;
    }
  }
  ASSERT_TRUE(detail) << "no demo series with two seasons";
  QObject* sheet = demo().object("seriesDetailsSheet");
  ASSERT_TRUE(opened(sheet));
  auto* model = sheet->property("model").value<SeriesDetailsModel*>();
  ASSERT_NE(model, nullptr);

  // The expected line counts the episodes of all seasons, so it must read the same after another
  // season is chosen.
  const QString facts = QStringLiteral("%1 sezon  ·  %2 bölüm")
                            .arg(detail->seasons.size())
                            .arg(detail->episodes().size());
  EXPECT_EQ(text(sheet, "sheetSection"), "Dizi");
  EXPECT_EQ(text(sheet, "detailInformation"), facts);
  EXPECT_EQ(text(sheet, "detailTitle").toStdString(), detail->series.title);
  EXPECT_EQ(model->season(), detail->seasons[0].number);
  EXPECT_EQ(model->episodes()->count(), static_cast<int>(detail->seasons[0].episodes.size()));
  EXPECT_NE(demo().inPopup(sheet, "Sezon"), nullptr);
  QQuickItem* closeButton = demo().inPopup(sheet, "Kapat");
  ASSERT_NE(closeButton, nullptr);
  EXPECT_EQ(closeButton->property("help").toString(), "Kapat (Esc)");
  demo().shoot("series-details");

  // Another season, picked from the menu, replaces the list; the facts stay.
  QQuickItem* picker = demo().inPopup(sheet, "Sezon");
  ASSERT_NE(picker, nullptr);
  click(picker);
  auto* menu = picker->property("popup").value<QObject*>();
  ASSERT_TRUE(opened(menu));
  demo().shoot("series-season-menu");
  // The menu opens on the current season, the first one, so one Down moves to the second and
  // Return picks it.
  QTest::keyClick(&demo().window(), Qt::Key_Down);
  QTest::keyClick(&demo().window(), Qt::Key_Return);
  ASSERT_TRUE(eventually([&] { return model->seasonIndex() == 1; }, 5));
  pause(100);
  EXPECT_EQ(model->episodes()->count(), static_cast<int>(detail->seasons[1].episodes.size()));
  EXPECT_EQ(text(sheet, "detailInformation"), facts);
  demo().shoot("series-details-season-2");

  // An episode of the second season hands the player every episode of the series.
  QQuickItem* list = demo().inPopup(sheet, "episodeList");
  ASSERT_NE(list, nullptr);
  ASSERT_FALSE(list->childItems().isEmpty());
  // The list now holds the second season, so its first child is that season's first episode.
  click(list->childItems().constFirst());
  // Checked right after the click, before playback has started: the whole series must be in the
  // store by then. The same check after the start shows that starting doesn't replace it.
  EXPECT_EQ(store().activeEpisodes(), detail->episodes());
  ASSERT_TRUE(eventually([&] { return store().playing(); }, 30));
  EXPECT_EQ(store().playback()->item.key(), detail->seasons[1].episodes.front().key());
  EXPECT_EQ(store().activeEpisodes(), detail->episodes());
  EXPECT_TRUE(closed(sheet)) << "the store drops the detail once the playback is shown";
}

TEST_F(SheetsTest, SeriesWithoutSeasonsShowsNoPickerAndTheEmptyTextAndEscCloses) {
  // The detail is built by hand with no seasons, which gives the sheet nothing to pick from or
  // list.
  SeriesDetail bare;
  bare.series = catalogue(MediaKind::series).front();
  store().setDetails(bare);
  QObject* sheet = demo().object("seriesDetailsSheet");
  ASSERT_TRUE(opened(sheet));
  EXPECT_EQ(text(sheet, "detailInformation"), "0 sezon  ·  0 bölüm");
  // inPopup finds visible items only, so null here covers a picker that exists but is hidden.
  EXPECT_EQ(demo().inPopup(sheet, "Sezon"), nullptr);
  EXPECT_EQ(text(sheet, "emptySeasonText"), "Bu sezon için bölüm bulunamadı.");
  demo().shoot("series-without-seasons");
  escape();
  // Esc has to clear the store's detail and not merely hide the popup, so both are checked.
  EXPECT_TRUE(eventually([&] { return !store().details(); }, 5));
  EXPECT_TRUE(closed(sheet));
}

TEST_F(SheetsTest, FilmSheetShowsTheFilmInformationTogglesMyListAndClosesWithEsc) {
  const CatalogItem film = catalogue(MediaKind::movie).at(2);
  store().inspect(film);
  QObject* sheet = demo().object("filmDetailsSheet");
  ASSERT_TRUE(opened(sheet));
  EXPECT_EQ(text(sheet, "sheetSection"), "Film");
  EXPECT_EQ(text(sheet, "detailTitle").toStdString(), film.title);
  EXPECT_NE(demo().inPopup(sheet, "İzle"), nullptr);
  // The fuller record arrives from the film information and replaces the plain item.
  eventually([&] { return store().filmDetails() && store().filmDetails()->rating; }, 10);
  ASSERT_TRUE(store().filmDetails());
  if (store().filmDetails()->rating) {
    EXPECT_EQ(text(sheet, "detailRatingText").toStdString(),
              ratingText(*store().filmDetails()->rating));
  }
  // The expected text is built from the record now in the store, not from the catalogue item. With
  // no facts the line is hidden, which text() reports as "<hidden>".
  const std::vector<std::string> facts = itemInformation(*store().filmDetails());
  EXPECT_EQ(text(sheet, "detailInformation").toStdString(),
            facts.empty() ? "<hidden>" : informationLine(facts));
  demo().shoot("film-details");

  // My list follows the store's favourites.
  click(demo().inPopup(sheet, "Listeme ekle"));
  // The button's object name changes with its state, so finding "Listemde" means that the film has
  // reached the favourites and the sheet has followed.
  ASSERT_TRUE(eventually([&] { return demo().inPopup(sheet, "Listemde") != nullptr; }, 15));
  demo().shoot("film-details-in-my-list");
  // Taking the film off again also restores the shared account, whose favourites must be empty for
  // the search sheet's start phase.
  click(demo().inPopup(sheet, "Listemde"));
  ASSERT_TRUE(eventually([&] { return demo().inPopup(sheet, "Listeme ekle") != nullptr; }, 15));

  escape();
  EXPECT_TRUE(eventually([&] { return !store().filmDetails(); }, 5));
  EXPECT_TRUE(closed(sheet));
}

// Tab walks the sheet's buttons; the one that holds the keyboard focus shows its ring, and only
// that one.
TEST_F(SheetsTest, TabShowsTheFocusRingOnTheFilmSheetsButtons) {
  store().inspect(catalogue(MediaKind::movie).at(2));
  QObject* sheet = demo().object("filmDetailsSheet");
  ASSERT_TRUE(opened(sheet));
  demo().window().requestActivate();
  for (const char* name : {"İzle", "Listeme ekle"}) {
    QQuickItem* button = demo().inPopup(sheet, QString::fromUtf8(name));
    ASSERT_NE(button, nullptr) << name;
    // Focus stays where the previous button left it, so each button gets up to six further Tabs
    // from there.
    for (int tabs = 0; tabs < 6 && !button->hasActiveFocus(); ++tabs) {
      QTest::keyClick(&demo().window(), Qt::Key_Tab);
    }
    ASSERT_TRUE(button->hasActiveFocus()) << name << " is never reached with Tab";
    pause(50);
    // The lookup returns the first visible ring in the sheet. A ring left showing on an earlier
    // button would be found instead and fail the check of its relation to this one.
    QQuickItem* ring = demo().inPopup(sheet, "focusRing");
    ASSERT_NE(ring, nullptr) << "no ring shows on " << name;
    EXPECT_TRUE(ring->isAncestorOf(button) || button->isAncestorOf(ring)) << name;
  }
  demo().shoot("film-details-focus");
}

// Tab through a series sheet whose episodes run below its fold: the body scrolls to each one.
TEST_F(SheetsTest, TabScrollsTheSeriesSheetToTheEpisodeThatTakesTheFocus) {
  store().inspect(catalogue(MediaKind::series).front());
  ASSERT_TRUE(eventually([&] { return store().details().has_value(); }));
  QObject* sheet = demo().object("seriesDetailsSheet");
  ASSERT_TRUE(opened(sheet));
  QQuickItem* body = demo().inPopup(sheet, "sheetBody");
  QQuickItem* list = demo().inPopup(sheet, "episodeList");
  ASSERT_NE(body, nullptr);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(eventually([&] { return !list->childItems().isEmpty(); }, 10));
  pause(200);
  // The body's frame is measured once in scene coordinates and stays put while its content
  // scrolls, so each focused row can be compared with it.
  const QRectF view = body->mapRectToScene(QRectF(0, 0, body->width(), body->height()));
  const QRectF last = list->mapRectToScene(list->childrenRect());
  // The test means something only when the rows reach below the visible body, so a list that fits
  // stops it here.
  ASSERT_GT(last.bottom(), view.bottom())
      << "the episodes fit: nothing to scroll to (" << last.bottom() << " in " << view.bottom() << ")";

  demo().window().requestActivate();
  int episodes = 0;
  for (int tabs = 0; tabs < 20; ++tabs) {
    QTest::keyClick(&demo().window(), Qt::Key_Tab);
    pause(30);
    QQuickItem* focused = demo().window().activeFocusItem();
    // Tabs that land on other controls are passed over. isAncestorOf is false for the list itself,
    // so only something inside it counts.
    if (focused == nullptr || !list->isAncestorOf(focused)) continue;
    // Counts the Tabs that landed inside the list, not distinct rows; it guards against a loop
    // that never checked anything.
    ++episodes;
    const QRectF at = focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height()));
    EXPECT_TRUE(view.contains(at)) << "episode row " << episodes << " is out of sight";
  }
  EXPECT_GT(episodes, 0) << "Tab never reaches an episode";
  demo().shoot("series-details-tabbed");
}

TEST_F(SheetsTest, LongTextsWrapAndScrollInTheSmallestWindowWithoutOverlapping) {
  QQuickWindow& window = demo().window();
  // The window is shared, so its size is kept and set again at the end.
  const QSize before = window.size();
  window.resize(window.minimumSize());
  // A copy, so the long texts don't reach the store's catalogue.
  CatalogItem film = catalogue(MediaKind::movie).at(1);
  film.title = "Gecenin Sonunda Herkesin Kendi Yoluna Gittiği ve Hiçbir Şeyin Eskisi Gibi "
               "Olmadığı Uzun Bir Film Adı";
  film.description.clear();
  for (int i = 0; i < 12; ++i) {
    film.description += "Bir kasabada geçen, yıllar sonra yeniden bir araya gelen arkadaşların "
                        "hikâyesi. ";
  }
  film.rating = ContentRating{7.25, true};
  film.releaseYear = 2021;
  store().setFilmDetails(film);
  QObject* sheet = demo().object("filmDetailsSheet");
  ASSERT_TRUE(opened(sheet));
  pause(200);
  // 7.25 is exact in binary and lies midway between 7.2 and 7.3; the text rounds it up and writes
  // a decimal comma.
  EXPECT_EQ(text(sheet, "detailRatingText"), "IMDb 7,3/10");
  const auto frame = [&](const char* name) {
    QQuickItem* item = demo().inPopup(sheet, QString::fromUtf8(name));
    return item != nullptr ? item->mapRectToScene(item->boundingRect()) : QRectF();
  };
  const QRectF title = frame("detailTitle");
  const QRectF rating = frame("detailRating");
  const QRectF description = frame("detailDescription");
  const QRectF play = frame("İzle");
  ASSERT_FALSE(title.isEmpty());
  EXPECT_GT(title.height(), 80) << "the title wraps instead of being cut";
  // Each part must end at or above the top of the next, in the order title, rating, description,
  // play button.
  EXPECT_LE(title.bottom(), rating.top());
  EXPECT_LE(rating.bottom(), description.top());
  EXPECT_LE(description.bottom(), play.top());
  // The content item's parent is the popup's own item, so the frame includes the sheet's padding
  // and not just its content.
  const QRectF popup = sheet->property("contentItem").value<QQuickItem*>()->parentItem()
                           ->mapRectToScene(QRectF(0, 0, sheet->property("width").toReal(),
                                                   sheet->property("height").toReal()));
  EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(window.size())).contains(popup));
  demo().shoot("film-long-texts-small-window");
  escape();
  EXPECT_TRUE(closed(sheet));
  window.resize(before);
}

TEST_F(SheetsTest, ChannelSheetShowsItsGuideAfterLoadingAnEmptyGuideAndAFailureWithRetry) {
  const std::vector<CatalogItem>& channels = catalogue(MediaKind::live);

  // Loading, then the guide with the programme on air.
  demo().panel().setReplyDelay(QStringLiteral("get_short_epg"), std::chrono::milliseconds(1500));
  store().inspect(channels.at(0));
  // The sheet is built when the first details are shown, and kept.
  QObject* sheet = demo().object("filmDetailsSheet");
  ASSERT_TRUE(opened(sheet));
  EXPECT_EQ(text(sheet, "sheetSection"), "Canlı TV");
  EXPECT_NE(demo().inPopup(sheet, "Canlı izle"), nullptr);
  EXPECT_NE(demo().inPopup(sheet, "guideLoading"), nullptr);
  demo().shoot("channel-guide-loading");
  ASSERT_TRUE(eventually([&] { return demo().inPopup(sheet, "guideRowsView") != nullptr; }));
  demo().panel().setReplyDelay(QStringLiteral("get_short_epg"), std::chrono::milliseconds(0));
  EXPECT_EQ(demo().inPopup(sheet, "guideLoading"), nullptr);
  demo().shoot("channel-details");
  escape();
  ASSERT_TRUE(closed(sheet));

  // A guide that came back empty shows the rows component's empty text, not the progress.
  fake::ScriptedReply empty;
  empty.body = R"({"epg_listings":[]})";
  // Both guide requests get the empty reply, so neither can supply rows in place of the other.
  demo().panel().failNext(QStringLiteral("get_short_epg"), empty);
  demo().panel().failNext(QStringLiteral("get_simple_data_table"), empty);
  // A channel not yet opened in this test, so the guide loaded for the first one can't stand in
  // for the empty reply.
  store().inspect(channels.at(1));
  ASSERT_TRUE(opened(sheet));
  ASSERT_TRUE(eventually([&] { return demo().inPopup(sheet, "guideRowsView") != nullptr; }));
  EXPECT_EQ(text(sheet, "guideEmptyText"), "Bu kanal için yayın akışı bilgisi bulunmuyor.");
  escape();
  ASSERT_TRUE(closed(sheet));

  // A failed guide offers a retry, which brings the rows.
  demo().panel().failNext(QStringLiteral("get_short_epg"), 500);
  demo().panel().failNext(QStringLiteral("get_simple_data_table"), 500);
  store().inspect(channels.at(2));
  ASSERT_TRUE(opened(sheet));
  ASSERT_TRUE(eventually([&] { return demo().inPopup(sheet, "guideFailure") != nullptr; }));
  EXPECT_EQ(demo().inPopup(sheet, "guideRowsView"), nullptr);
  demo().shoot("channel-guide-failure");
  click(demo().inPopup(sheet, "Tekrar dene"));
  ASSERT_TRUE(eventually([&] { return demo().inPopup(sheet, "guideRowsView") != nullptr; }));
  EXPECT_EQ(demo().inPopup(sheet, "guideFailure"), nullptr);
  // The retry must also remove the failure the store noted for this channel, not just change what
  // the sheet shows.
  EXPECT_EQ(store().programmeFailures().count(channels.at(2).key()), 0u);
}

TEST_F(SheetsTest, SearchFromTheSidebarFindsADemoFilmAndPlaysItInThePlayer) {
  click(demo().visible("searchButton"));
  ASSERT_TRUE(store().showSearch());
  QObject* sheet = demo().object("searchSheet");
  ASSERT_TRUE(opened(sheet));
  auto* search = sheet->property("model").value<SearchViewModel*>();
  ASSERT_NE(search, nullptr);
  ASSERT_TRUE(eventually([&] { return search->resolved(); }));
  EXPECT_EQ(search->results()->count(), 5) << "five suggestions";
  EXPECT_EQ(text(sheet, "searchRouteTitle"), "Ana Sayfa");
  demo().shoot("search-suggestions");

  const CatalogItem film = catalogue(MediaKind::movie).at(5);
  // Nothing is clicked first, so this also checks that the search field takes the keyboard focus
  // when the sheet opens.
  type(QString::fromStdString(film.title));
  EXPECT_EQ(search->query().toStdString(), film.title);
  // Read straight after the last key, before the event loop runs again and the pause can end.
  EXPECT_EQ(search->phase(), "searching");
  ASSERT_TRUE(eventually([&] { return search->resolved(); }));
  ASSERT_FALSE(search->matches().empty());
  // A plain number matches the label only below 1,000, where no grouping point appears.
  EXPECT_EQ(text(sheet, "searchCount").toStdString(),
            std::to_string(search->matches().size()) + " sonuç");
  demo().shoot("search-results");

  // A result row carries its film's title in its object name, so the row is found by title and not
  // by position.
  click(demo().inPopup(sheet, QStringLiteral("result_") + QString::fromStdString(film.title)));
  EXPECT_FALSE(store().showSearch());
  auto* host = demo().window().findChild<PlayerHost*>();
  ASSERT_NE(host, nullptr);
  // The host has no screen until the player is shown, so this wait comes before anything is read
  // from it.
  ASSERT_TRUE(eventually([&] { return host->screen() != nullptr; }, 30));
  EXPECT_EQ(host->screen()->title().toStdString(), film.title);
  EXPECT_TRUE(closed(sheet));
  EXPECT_TRUE(eventually([&] { return host->screen()->controller().playing(); }, 30));
  demo().shoot("search-played");
}

TEST_F(SheetsTest, SearchSheetTakesArrowsAndReturnFromTheField) {
  store().setShowSearch(true);
  QObject* sheet = demo().object("searchSheet");
  ASSERT_TRUE(opened(sheet));
  auto* search = sheet->property("model").value<SearchViewModel*>();
  ASSERT_TRUE(eventually([&] { return search->resolved(); }));
  QTest::keyClick(&demo().window(), Qt::Key_Down);
  QTest::keyClick(&demo().window(), Qt::Key_Down);
  // With no row highlighted at first, the first Down goes to row 0 and the second to row 1.
  EXPECT_EQ(search->selectedRow(), 1);
  demo().shoot("search-highlighted-row");
  // The key is taken before Return, since playing closes the sheet and its results are no longer
  // certain to be there.
  const std::string second = search->results()->itemAt(1)->key();
  QTest::keyClick(&demo().window(), Qt::Key_Return);
  EXPECT_FALSE(store().showSearch());
  ASSERT_TRUE(eventually([&] { return store().playing(); }, 30));
  EXPECT_EQ(store().playback()->item.key(), second);
}

TEST_F(SheetsTest, SearchSheetShowsNoResultsAndClosesWithEsc) {
  store().setShowSearch(true);
  QObject* sheet = demo().object("searchSheet");
  ASSERT_TRUE(opened(sheet));
  auto* search = sheet->property("model").value<SearchViewModel*>();
  type(QStringLiteral("qqzzxx"));
  // Typing takes real time, so the search may already be over; the progress is checked only while
  // it is still running.
  if (!search->resolved()) {
    EXPECT_NE(demo().inPopup(sheet, "searchProgress"), nullptr);
    // The picture is grabbed directly, because shoot() first runs the event loop for 120 ms, in
    // which the search could finish.
    demo().window().grabWindow().save(QStringLiteral(VELMORA_SCREENSHOT_DIR "/search-searching.png"));
  }
  ASSERT_TRUE(eventually([&] { return search->resolved(); }));
  EXPECT_EQ(search->phase(), "noResults");
  EXPECT_NE(demo().inPopup(sheet, "searchNoResults"), nullptr);
  demo().shoot("search-no-results");
  escape();
  EXPECT_TRUE(eventually([&] { return !store().showSearch(); }, 5));
  EXPECT_TRUE(closed(sheet));

  // On the live route the rows show the channels' logos.
  store().selectRoute(QStringLiteral("live"));
  store().setShowSearch(true);
  ASSERT_TRUE(opened(sheet));
  ASSERT_TRUE(eventually([&] { return search->resolved(); }));
  EXPECT_EQ(text(sheet, "searchRouteTitle"), "Canlı TV");
  // "qqzzxx" found nothing, so rows here also show that reopening the sheet doesn't bring the old
  // query back.
  ASSERT_GT(search->results()->count(), 0);
  EXPECT_EQ(search->results()->itemAt(0)->kind, MediaKind::live);
  demo().shoot("search-live-suggestions");
  escape();
  ASSERT_TRUE(closed(sheet));

  // A route with nothing to suggest asks to start typing.
  store().selectRoute(QStringLiteral("favorites"));
  // Relies on the film sheet test having taken its film out of the favourites again.
  ASSERT_TRUE(store().currentItems().empty()) << "the demo account has no favourites";
  store().setShowSearch(true);
  ASSERT_TRUE(opened(sheet));
  ASSERT_TRUE(eventually([&] { return search->resolved(); }));
  EXPECT_EQ(search->phase(), "start");
  EXPECT_NE(demo().inPopup(sheet, "searchStart"), nullptr);
  EXPECT_EQ(text(sheet, "searchRouteTitle"), "Favoriler");
  demo().shoot("search-start");
  // closeAll() doesn't reset the route, and other tests expect the home route's title and
  // suggestions.
  store().selectRoute(QStringLiteral("home"));
}

}  // namespace
}  // namespace velmora::testing

// Sets up the process, starts the shared window and runs the tests. The order matters: Qt reads
// the environment when the application object is built, and style, font and resource folder must
// be in place before the window's QML loads. `home` is declared first and so removed last, and the
// window is destroyed before the application it needs.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // A private home for the settings, caches and defaults; no session bus, so no keyring is
  // touched and the session stays in memory.
  QTemporaryDir home;
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    qputenv(name, home.path().toUtf8());
  }
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  // No display or graphics hardware is needed: windows are drawn off screen by the software
  // renderer, which still lets grabWindow() return pictures.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
  velmora::PaymentBrowserModel::prepareProcess();
  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  velmora::applyApplicationFont();
  velmora::setApplicationResourceDirectory(QStringLiteral(VELMORA_RESOURCE_DIR));
  // The dummy audio output lets playback run on a machine without a sound device.
  velmora::VLCInstance::setExtraOptions({"--aout=dummy"});
  // Listing the tests (ctest's discovery) needs no window.
  std::string error;
  std::unique_ptr<velmora::testing::DemoWindow> demo;
  // When the tests are only listed, no window is started and `error` stays empty, so nothing is
  // printed below.
  if (!GTEST_FLAG_GET(list_tests)) demo = velmora::testing::DemoWindow::start(error);
  // The reason for a failed start is printed here, because the skipped tests say only that there
  // is no window.
  if (!demo && !error.empty()) std::fprintf(stderr, "demo window: %s\n", error.c_str());
  velmora::testing::demoWindow = demo.get();
  const int result = RUN_ALL_TESTS();
  // Cleared while the window still exists, so the global pointer never outlives it.
  velmora::testing::demoWindow = nullptr;
  return result;
}
