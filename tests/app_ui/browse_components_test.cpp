// The browsing components on screen: hover against keyboard focus, the item menus, the
// favourite badge, card and hero sizes, the shelf's card limit, the episode and programme rows;
// and a picture of each component in its states, under the build tree's screenshots folder.
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/artwork/artwork_cache.h"
#include "app/browse/card_face.h"
#include "app/browse/card_picture.h"
#include "app/browse/poster_row.h"
#include "app/browse/poster_sound.h"
#include "app/browse/programme_list_model.h"
#include "app/state/catalog_item_list_model.h"
#include "app/state/shelf_list_model.h"
#include "app_ui/counting_sound_sink.h"
#include "app_ui/ui_fixture.h"
#include "core/async/manual_clock.h"
#include "tools/fake-service/demo_artwork.h"
#include "tools/fake-service/fake_http_server.h"

namespace velmora::testing {
namespace {

// The demo artwork served over loopback TLS into a cache of the test's own.
struct DemoArtwork {
  QTemporaryDir folder;
  fake::FakeHttpServer server{fake::FakeHttpServer::Scheme::https};
  std::unique_ptr<ArtworkCache> cache;

  DemoArtwork() {
    server.start();
    fake::installDemoArtwork(server, QStringLiteral(VELMORA_DEMO_ARTWORK_DIR));
    ArtworkCacheSettings settings;
    settings.directory = folder.path().toStdString();
    settings.extraCACertificatesPEM = server.authority().caPem().toStdString();
    cache = std::make_unique<ArtworkCache>(settings);
    ArtworkCache::setShared(cache.get());
  }

  // The address of one picture, loaded into the memory cache so it shows on the first frame.
  QString url(const char* kind, std::size_t seed, ArtworkVariant variant) {
    const QString address = QString::fromStdString(fake::demoArtworkURL(server, kind, seed));
    QFuture<QImage> load = cache->loadImage(address, variant);
    fake::waitUntil([&] { return load.isFinished(); }, std::chrono::seconds(10));
    return address;
  }
};

CatalogItem demoItem(MediaKind kind, const std::string& id, const std::string& title) {
  CatalogItem made;
  made.id = id;
  made.kind = kind;
  made.title = title;
  made.scope = "demo:1";
  made.releaseYear = kind == MediaKind::live ? 0 : 2019 + static_cast<int>(id.size());
  made.categoryName = kind == MediaKind::live ? "Spor" : "Gerilim";
  return made;
}

// Made by the first test that shows artwork, ended once the tests have run.
std::unique_ptr<DemoArtwork> sharedArtwork;

class BrowseComponentsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    objects();
    engine();
    QDir().mkpath(QStringLiteral(VELMORA_SCREENSHOT_DIR));
  }

  static DemoArtwork& artwork() {
    if (!sharedArtwork) {
      sharedArtwork = std::make_unique<DemoArtwork>();
      // The cache (and its thread) go first, its folder last.
      endsOfRun().push_back([] { sharedArtwork.reset(); });
    }
    return *sharedArtwork;
  }

  // A window on the page background holding `body` (QML inside an Item with id "page").
  QQuickWindow* open(const QString& body, QSize size, const QVariantMap& properties = {}) {
    QQmlComponent component(&engine());
    component.setData(QStringLiteral(R"(
      import QtQuick
      import QtQuick.Window
      import Velmora.Artwork
      import Velmora.Browse
      import Velmora.Components
      import Velmora.Style as Style
      Window {
        id: window
        color: Style.Palette.background
        property var items
        property var shelfItems
        property var guide
        property var widths
        Item {
          id: page
          objectName: "page"
          anchors.fill: parent
          %1
        }
      })")
                          .arg(body)
                          .toUtf8(),
                      QUrl(QStringLiteral("qrc:/tests/browse_gallery.qml")));
    QObject* made = component.createWithInitialProperties(properties);
    EXPECT_NE(made, nullptr) << component.errorString().toStdString();
    window_ = qobject_cast<QQuickWindow*>(made);
    if (window_ == nullptr) return nullptr;
    window_->resize(size);
    window_->show();
    fake::waitUntil([this] { return window_->isExposed(); });
    settle(120);
    return window_;
  }

  // Any item of the window by its objectName, popups included.
  QQuickItem* find(const QString& name) { return findIn(window_->contentItem(), name); }
  static QQuickItem* findIn(QQuickItem* root, const QString& name) {
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems()) {
      if (QQuickItem* found = findIn(child, name)) return found;
    }
    return nullptr;
  }

  QPoint centre(QQuickItem* item) { return frame(item).center(); }
  void hover(QQuickItem* item) {
    QTest::mouseMove(window_, centre(item));
    settle(30);
  }
  void hoverAway() {
    QTest::mouseMove(window_, QPoint(window_->width() - 2, window_->height() - 2));
    settle(30);
  }
  void save(const char* name) {
    grab(window_).save(QStringLiteral(VELMORA_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name)));
  }
  static bool shown(QQuickItem* item) {
    return item != nullptr && item->isVisible() && item->opacity() > 0;
  }
};

TEST_F(BrowseComponentsTest, PosterCardsHoverFocusBadgeAndSizes) {
  DemoArtwork& art = artwork();
  const QString poster = art.url("poster", 3, ArtworkVariant::poster);
  const QString logo = art.url("logo", 2, ArtworkVariant::logo);
  ASSERT_NE(open(QStringLiteral(R"(
      Row {
        x: 24; y: 24; spacing: 15
        PosterCard { objectName: "film"; title: "Gece Yarısı Ekspresi"; kind: "movie"
                     artworkURL: "%1"; metadataLine: "Film  ·  2021"; soundKey: "demo:1movie::1" }
        PosterCard { objectName: "favourite"; title: "Karanlık Sular"; kind: "series"
                     artworkURL: ""; metadataLine: "Dizi  ·  2019"; favorite: true
                     soundKey: "demo:1series::2" }
        PosterCard { objectName: "channel"; title: "Spor Kanalı HD"; kind: "live"
                     artworkURL: "%2"; metadataLine: "Canlı TV"; soundKey: "demo:1live::3" }
        PosterCard { objectName: "nameTile"; title: "TRT Belgesel"; kind: "live"
                     metadataLine: "Canlı TV"; soundKey: "demo:1live::4" }
      })")
                     .arg(poster, logo),
                 QSize(720, 340)),
            nullptr);

  QQuickItem* film = find("film");
  QQuickItem* channel = find("channel");
  ASSERT_NE(film, nullptr);
  ASSERT_NE(channel, nullptr);
  // A film's card is 142 wide with a 0.7 poster; a channel's 174 with a 1.8 logo block.
  EXPECT_EQ(film->width(), 142);
  EXPECT_EQ(findIn(film, "artworkBlock")->height(), 203);
  EXPECT_EQ(channel->width(), 174);
  EXPECT_EQ(findIn(channel, "artworkBlock")->height(), 97);
  EXPECT_TRUE(shown(findIn(find("favourite"), "favoriteBadge")));
  EXPECT_FALSE(shown(findIn(film, "favoriteBadge")));
  EXPECT_TRUE(shown(findIn(find("nameTile"), "channelNameTile")));
  EXPECT_FALSE(shown(findIn(channel, "channelNameTile")));
  save("browse-poster-cards");

  // Hover shows the play overlay, never the focus ring; the sound once per new card.
  const int before = posterSoundPlays();
  hover(film);
  settle(200);
  EXPECT_TRUE(shown(findIn(film, "playOverlay")));
  EXPECT_FALSE(shown(findIn(film, "focusRing")));
  save("browse-poster-card-hover");
  hoverAway();
  hover(film);
  EXPECT_EQ(posterSoundPlays() - before, 1);
  hover(find("favourite"));
  hover(film);
  EXPECT_EQ(posterSoundPlays() - before, 3);
  hoverAway();
  settle(200);
  EXPECT_FALSE(shown(findIn(film, "playOverlay")));

  // Keyboard focus shows both, and the sound for the focused card.
  channel->forceActiveFocus(Qt::TabFocusReason);
  settle(200);
  EXPECT_TRUE(shown(findIn(channel, "playOverlay")));
  EXPECT_TRUE(shown(findIn(channel, "focusRing")));
  EXPECT_EQ(PosterSound::shared().lastKey(), "demo:1live::3");
  save("browse-poster-card-focus");
}

// A poster shows in the first frame after it arrives, however far the worker has got with the
// card's picture drawn with it: the frame finds that picture, waits for it or draws it.
TEST_F(BrowseComponentsTest, APosterShowsInTheFrameAfterItArrives) {
  DemoArtwork& art = artwork();
  QStringList addresses;
  // Posters no other test loads: none is in memory yet.
  for (int seed = 40; seed < 48; ++seed) {
    addresses << QString::fromStdString(fake::demoArtworkURL(art.server, "poster", seed));
  }
  ASSERT_NE(open(QStringLiteral(R"(
      Row {
        x: 12; y: 12; spacing: 15
        Repeater {
          model: 8
          PosterCard {
            required property int index
            objectName: "card" + index
            title: "Gelen Afiş " + index
            metadataLine: "Film  ·  " + (2010 + index)
            artworkURL: window.items ? window.items[index] : ""
            soundKey: "arriving" + index
          }
        }
      })"),
                 QSize(1300, 320)),
            nullptr);
  int shownAtOnce = 0;
  int arrived = 0;
  std::vector<std::unique_ptr<QObject>> watches;
  for (int index = 0; index < 8; ++index) {
    auto* face = qobject_cast<CardFace*>(findIn(find(QStringLiteral("card%1").arg(index)),
                                                QStringLiteral("artworkBlock")));
    ASSERT_NE(face, nullptr);
    ASSERT_FALSE(face->hasImage());
    watches.push_back(std::make_unique<QObject>());
    // Queued: after the card's own bindings took the poster in, before any frame.
    QObject::connect(
        face, &CardFace::hasImageChanged, watches.back().get(),
        [&, face] {
          if (!face->hasImage()) return;
          ++arrived;
          const QImage own = face->compose(1);
          const QRect at(face->mapToScene(QPointF(0, 0)).toPoint(), own.size());
          const QImage frame = window_->grabWindow().copy(at).convertToFormat(own.format());
          if (frame == own) ++shownAtOnce;
        },
        Qt::QueuedConnection);
  }
  window_->setProperty("items", addresses);
  ASSERT_TRUE(QTest::qWaitFor([&] { return arrived == 8; }, 10000)) << arrived;
  EXPECT_EQ(shownAtOnce, 8);
}

TEST_F(BrowseComponentsTest, ItemMenusListTheThreeActions) {
  ASSERT_NE(open(QStringLiteral(R"(
      Column {
        x: 24; y: 24; spacing: 20
        PosterCard { objectName: "plain"; title: "Film"; soundKey: "m1" }
        PosterCard { objectName: "favourite"; title: "Sevilen"; favorite: true; soundKey: "m2" }
        ChannelRow { objectName: "channel"; width: 400; title: "Haber Kanalı"; favorite: true
                     lineupLine: "Haber  ·  Türkiye"; soundKey: "l1" }
      })"),
                 QSize(480, 720)),
            nullptr);

  struct Case {
    const char* owner;
    QString target;  // the item that takes the secondary click
    const char* favouriteText;
    const char* favouriteIcon;
  };
  const std::vector<Case> cases = {
      {"plain", "plain", "Favorilere ekle", "heart"},
      {"favourite", "favourite", "Favorilerden çıkar", "heart.slash"},
      {"channel", "Haber Kanalı", "Favorilerden çıkar", "heart"},  // the outline heart stays
  };
  for (const Case& c : cases) {
    QQuickItem* owner = find(c.owner);
    QQuickItem* target = findIn(owner, c.target);
    ASSERT_NE(target, nullptr) << c.owner;
    QSignalSpy inspected(owner, SIGNAL(inspect()));
    QTest::mouseClick(window_, Qt::RightButton, {}, centre(target));
    settle(80);
    ASSERT_NE(find("İzle"), nullptr) << c.owner;
    ASSERT_NE(find("İncele"), nullptr) << c.owner;
    QQuickItem* favourite = find("favoriteEntry");
    ASSERT_NE(favourite, nullptr) << c.owner;
    EXPECT_EQ(favourite->property("text").toString(), c.favouriteText) << c.owner;
    EXPECT_EQ(favourite->property("symbol").toString(), c.favouriteIcon) << c.owner;
    if (std::string(c.owner) == "favourite") save("browse-item-menu");
    QTest::mouseClick(window_, Qt::LeftButton, {}, centre(find("İncele")));
    settle(80);
    EXPECT_EQ(inspected.count(), 1) << c.owner;
    EXPECT_EQ(find("İncele"), nullptr) << c.owner;  // closed and gone
  }

  // The options button opens the same menu.
  QQuickItem* options = find("Film seçenekleri");
  ASSERT_NE(options, nullptr);
  QTest::mouseClick(window_, Qt::LeftButton, {}, centre(options));
  settle(80);
  EXPECT_NE(find("favoriteEntry"), nullptr);
  QTest::keyClick(window_, Qt::Key_Escape);
  settle(80);

  // A card handed on to another item (as a scrolling grid does) closes the menu it had open.
  QTest::mouseClick(window_, Qt::RightButton, {}, centre(find("plain")));
  settle(80);
  ASSERT_NE(find("İzle"), nullptr);
  find("plain")->setProperty("soundKey", "m9");
  settle(300);
  EXPECT_EQ(find("İzle"), nullptr);
}

// A poster card's menu opens from a secondary click anywhere on it, its caption and options
// symbol included, where it was clicked; its entries reach the card; a drag is no click.
// Keyboard users reach the options button by Tab after the card, and open it with Return.
TEST_F(BrowseComponentsTest, APosterCardsMenuOpensByMouseAndKeyboardAndReachesTheCard) {
  ASSERT_NE(open(QStringLiteral(R"(
      Row {
        x: 24; y: 24; spacing: 15
        PosterCard { objectName: "first"; title: "Film"; metadataLine: "Film  ·  2021"; soundKey: "k1" }
        PosterCard { objectName: "second"; title: "Dizi"; kind: "series"; soundKey: "k2" }
      })"),
                 QSize(400, 480)),
            nullptr);
  QQuickItem* card = find("first");
  QQuickItem* block = findIn(card, "artworkBlock");
  ASSERT_NE(block, nullptr);
  const QRect bounds = frame(card);
  const QRect blockBounds = frame(block);
  struct Case {
    const char* where;
    QPoint at;
    const char* entry;
    const char* signal;
  };
  const std::vector<Case> cases = {
      {"artwork", blockBounds.center(), "İzle", SIGNAL(play())},
      {"title", QPoint(bounds.left() + 20, blockBounds.bottom() + 16), "İncele", SIGNAL(inspect())},
      {"options symbol", bounds.bottomRight() - QPoint(8, 8), "favoriteEntry",
       SIGNAL(toggleFavorite())},
  };
  for (const Case& c : cases) {
    QSignalSpy spy(card, c.signal);
    QTest::mouseClick(window_, Qt::RightButton, {}, c.at);
    settle(80);
    QQuickItem* entry = find(c.entry);
    ASSERT_NE(entry, nullptr) << c.where;
    // The menu opens at the click, its top left there.
    QQuickItem* popup = entry;
    while (popup->parentItem() != nullptr &&
           !popup->parentItem()->inherits("QQuickOverlay")) {
      popup = popup->parentItem();
    }
    const QRect menu = frame(popup);
    EXPECT_LE(std::abs(menu.left() - c.at.x()), 12) << c.where;
    EXPECT_LE(std::abs(menu.top() - c.at.y()), 12) << c.where;
    QTest::mouseClick(window_, Qt::LeftButton, {}, centre(entry));
    settle(80);
    EXPECT_EQ(spy.count(), 1) << c.where;
    EXPECT_EQ(find("İzle"), nullptr) << c.where;
  }

  // A secondary press dragged away before its release opens nothing.
  QTest::mousePress(window_, Qt::RightButton, {}, blockBounds.center());
  QTest::mouseMove(window_, blockBounds.center() + QPoint(30, 0));
  QTest::mouseRelease(window_, Qt::RightButton, {}, blockBounds.center() + QPoint(30, 0));
  settle(80);
  EXPECT_EQ(find("İzle"), nullptr);

  // Tab: the card, its options button (highlighted), the next card; Return opens the menu.
  QQuickItem* options = find("Film seçenekleri");
  ASSERT_NE(options, nullptr);
  card->forceActiveFocus(Qt::TabFocusReason);
  QTest::keyClick(window_, Qt::Key_Tab);
  settle(30);
  ASSERT_TRUE(options->hasActiveFocus());
  const QImage focused = grab(window_).copy(frame(options));
  QTest::keyClick(window_, Qt::Key_Return);
  settle(80);
  ASSERT_NE(find("favoriteEntry"), nullptr);
  QTest::keyClick(window_, Qt::Key_Escape);
  settle(80);
  EXPECT_EQ(find("favoriteEntry"), nullptr);
  options->forceActiveFocus(Qt::TabFocusReason);
  QTest::keyClick(window_, Qt::Key_Tab);
  settle(30);
  EXPECT_TRUE(find("second")->hasActiveFocus());
  const QImage unfocused = grab(window_).copy(frame(options));
  EXPECT_FALSE(focused == unfocused) << "the focused options button shows its highlight";
  QTest::keyClick(window_, Qt::Key_Backtab);
  settle(30);
  EXPECT_TRUE(options->hasActiveFocus());

  // Hovered, the options button shows its highlight and, a moment later, its tooltip.
  find("second")->forceActiveFocus(Qt::TabFocusReason);
  hoverAway();
  const QImage resting = grab(window_).copy(frame(options));
  const auto tooltipShown = [this] {
    const std::function<bool(QQuickItem*)> holds = [&](QQuickItem* item) {
      if (!item->isVisible()) return false;
      if (item->property("text").toString() == QStringLiteral("İçerik seçenekleri")) return true;
      const QList<QQuickItem*> children = item->childItems();
      return std::any_of(children.begin(), children.end(), holds);
    };
    return holds(window_->contentItem());
  };
  hover(options);
  EXPECT_FALSE(grab(window_).copy(frame(options)) == resting);
  EXPECT_FALSE(tooltipShown());
  settle(800);
  EXPECT_TRUE(tooltipShown());
  hoverAway();
  settle(200);
  EXPECT_FALSE(tooltipShown());
  EXPECT_TRUE(grab(window_).copy(frame(options)) == resting);
}

TEST_F(BrowseComponentsTest, ChannelRowsHighlightAndAskTheSoundOnHoverAndFocus) {
  DemoArtwork& art = artwork();
  const QString logo = art.url("logo", 4, ArtworkVariant::logo);
  ASSERT_NE(open(QStringLiteral(R"(
      Column {
        x: 24; y: 16; width: 460
        ChannelRow { objectName: "logo"; width: parent.width; title: "Spor Kanalı HD"
                     artworkURL: "%1"; lineupLine: "Spor  ·  Türkiye"; soundKey: "s:live::1" }
        ChannelRow { objectName: "plain"; width: parent.width; title: "Yerel Haber Televizyonu Uzun Adıyla İki Satıra Sığan"
                     lineupLine: "Tümü  ·  Diğer"; favorite: true; soundKey: "s:live::2" }
        ChannelRow { objectName: "third"; width: parent.width; title: "Belgesel Dünyası"
                     lineupLine: "Belgesel  ·  Almanya"; soundKey: "s:live::3" }
      })")
                     .arg(logo),
                 QSize(508, 260)),
            nullptr);

  QQuickItem* plain = find("plain");
  EXPECT_TRUE(shown(findIn(plain, "logoPlaceholder")));
  EXPECT_FALSE(shown(findIn(find("logo"), "logoPlaceholder")));
  QQuickItem* heart =
      findIn(plain, "Yerel Haber Televizyonu Uzun Adıyla İki Satıra Sığan favorilerden çıkar");
  ASSERT_NE(heart, nullptr);
  EXPECT_EQ(findIn(heart, "favoriteSymbol")->property("tone").toString(), "accent");
  EXPECT_EQ(heart->width(), 30);
  EXPECT_EQ(heart->height(), 32);

  QQuickItem* main = findIn(find("third"), "Belgesel Dünyası");
  ASSERT_NE(main, nullptr);
  const int before = posterSoundPlays();
  hover(main);
  EXPECT_TRUE(shown(findIn(find("third"), "playOverlay")));
  EXPECT_FALSE(shown(findIn(find("third"), "focusRing")));
  main->forceActiveFocus(Qt::TabFocusReason);  // asked again with the same key: still one
  settle(30);
  EXPECT_EQ(posterSoundPlays() - before, 1);
  EXPECT_EQ(PosterSound::shared().lastKey(), "s:live::3");
  EXPECT_TRUE(shown(findIn(find("third"), "focusRing")));
  save("browse-channel-rows");
}

TEST_F(BrowseComponentsTest, HeroPagesAndLayouts) {
  DemoArtwork& art = artwork();
  std::vector<CatalogItem> list;
  const char* titles[] = {"Sessiz Liman",
                          "Kuzey Rüzgârının Estiği Son Sonbahar Gecesinde Kaybolanlar", "Son Tren"};
  for (int i = 0; i < 3; ++i) {
    CatalogItem made =
        demoItem(i == 1 ? MediaKind::series : MediaKind::movie, std::to_string(i + 1), titles[i]);
    made.artworkURL =
        art.url("hero", static_cast<std::size_t>(i + 1), ArtworkVariant::feature).toStdString();
    if (i != 2) {
      made.description =
          "Fırtınalı bir gecede küçük bir liman kasabasına sığınan yabancı, "
          "herkesin unutmak istediği bir sırrı yeniden gün yüzüne çıkarır.";
    }
    list.push_back(made);
  }
  CatalogItemListModel items;
  CatalogItemListModel::Content content;
  content.segments.emplace_back(std::move(list));
  items.setContent(content);

  for (const int width : {900, 700}) {
    ASSERT_NE(open(QStringLiteral(R"(
        HeroView { objectName: "hero"; x: 24; y: 24; width: %1; items: window.items })")
                       .arg(width),
                   QSize(width + 48, 320), {{"items", QVariant::fromValue<QObject*>(&items)}}),
              nullptr);
    QQuickItem* title = find("heroTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("font").value<QFont>().pixelSize(), width >= 760 ? 46 : 34);
    EXPECT_EQ(find("hero")->height(), 272);
    EXPECT_EQ(find("heroPageText")->property("text").toString(), "1 / 3");
    save(width >= 760 ? "browse-hero-wide" : "browse-hero-narrow");

    // Previous from the first page wraps to the last; next then goes on to the first.
    const bool wide = width >= 760;
    const int before = posterSoundPlays();
    QTest::mouseClick(window_, Qt::LeftButton, {},
                      centre(find(wide ? "Önceki içerik" : "Sonraki içerik")));
    settle(60);
    EXPECT_EQ(find("heroPageText")->property("text").toString(), wide ? "3 / 3" : "2 / 3");
    EXPECT_EQ(shown(find("heroDescription")), !wide);  // the third has none
    EXPECT_EQ(posterSoundPlays() - before, 1);
    save(wide ? "browse-hero-wide-last" : "browse-hero-narrow-next");
    window_->close();
    delete window_;
    window_ = nullptr;
    settle();
  }

  content.segments.clear();
  content.segments.emplace_back(std::vector<CatalogItem>{demoItem(MediaKind::movie, "9", "Tek")});
  items.setContent(content);
  ASSERT_NE(open(QStringLiteral(R"(
      HeroView { x: 24; y: 24; width: 800; items: window.items })"),
                 QSize(848, 320), {{"items", QVariant::fromValue<QObject*>(&items)}}),
            nullptr);
  EXPECT_FALSE(shown(find("heroPageControl")));  // one item: no page control
}

// The home page makes its hero before the presentation is published, over the still empty
// list: filled in later, it draws what a hero made over the filled list draws, its picture
// included.
TEST_F(BrowseComponentsTest, AHeroFilledInLaterDrawsWhatAHeroMadeFilledDraws) {
  DemoArtwork& art = artwork();
  CatalogItem made = demoItem(MediaKind::movie, "1", "Kuzey Rüzgârının Estiği Son Sonbahar");
  made.artworkURL = art.url("hero", 2, ArtworkVariant::feature).toStdString();
  made.description = "Fırtınalı bir gecede küçük bir liman kasabasına sığınan yabancı.";
  CatalogItemListModel::Content content;
  content.segments.emplace_back(std::vector<CatalogItem>{made, demoItem(MediaKind::series, "2", "Son Tren")});

  auto heroPicture = [&](bool filledLater) {
    CatalogItemListModel items;
    if (!filledLater) items.setContent(content);
    if (open(QStringLiteral(R"(
        HeroView { objectName: "hero"; x: 24; y: 24; width: 900; items: window.items })"),
             QSize(948, 320), {{"items", QVariant::fromValue<QObject*>(&items)}}) == nullptr) {
      return QImage();
    }
    if (filledLater) items.setContent(content);
    QQuickItem* artwork = find("heroArtwork");
    EXPECT_TRUE(fake::waitUntil([&] { return artwork->property("hasImage").toBool(); }));
    settle(60);
    const QImage picture = window_->grabWindow();
    window_->close();
    delete window_;
    window_ = nullptr;
    settle();
    return picture;
  };
  const QImage madeFilled = heroPicture(false);
  const QImage filledLater = heroPicture(true);
  ASSERT_FALSE(madeFilled.isNull());
  EXPECT_TRUE(madeFilled == filledLater);
}

TEST_F(BrowseComponentsTest, AShelfShowsAtMostEighteenCards) {
  DemoArtwork& art = artwork();
  std::vector<CatalogItem> films;
  for (int i = 0; i < 25; ++i) {
    CatalogItem made =
        demoItem(MediaKind::movie, std::to_string(i), "Film " + std::to_string(i + 1));
    made.artworkURL =
        art.url("poster", static_cast<std::size_t>(i), ArtworkVariant::poster).toStdString();
    films.push_back(made);
  }
  ShelfListModel shelves;
  shelves.setShelves(
      SharedList<Shelf>(std::vector<Shelf>{Shelf{"popular", "Popüler filmler", films}}), 18);
  ASSERT_NE(
      open(QStringLiteral(R"(
      ContentShelf { x: 24; y: 20; width: 860; title: "Popüler filmler"; items: window.shelfItems })"),
           QSize(908, 360), {{"shelfItems", QVariant::fromValue<QObject*>(shelves.itemsAt(0))}}),
      nullptr);
  QQuickItem* row = find("shelfRow");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->property("count").toInt(), 18);
  save("browse-shelf");

  // A card in the shelf's flickable row opens its menu on a secondary click.
  QTest::mouseClick(window_, Qt::RightButton, {}, centre(findIn(row, "Film 2")));
  settle(80);
  EXPECT_NE(find("İncele"), nullptr);
  QTest::keyClick(window_, Qt::Key_Escape);
  settle(80);
}

TEST_F(BrowseComponentsTest, EpisodeRowsInTheirForms) {
  DemoArtwork& art = artwork();
  const QString still = art.url("poster", 5, ArtworkVariant::poster);
  ASSERT_NE(open(QStringLiteral(R"(
      Rectangle {
        anchors.fill: parent
        color: Style.Palette.surface
        Column {
          x: 20; y: 20; width: 520; spacing: 3
          EpisodeRow { objectName: "watched"; width: parent.width; title: "Pilot"; season: 1; episode: 1
                       artworkURL: "%1"; watched: true }
          EpisodeRow { objectName: "long"; width: parent.width; artworkURL: "%1"; season: 1; episode: 2
                       title: "Uzun bir gecenin ardından herkesin kendi yoluna gittiği ve hiçbir şeyin eskisi gibi olmadığı bölüm" }
          EpisodeRow { objectName: "bare"; width: parent.width; title: "Görüntüsüz bölüm"; season: 1; episode: 3 }
        }
        Column {
          x: 560; y: 20; width: 300; spacing: 3
          EpisodeRow { objectName: "playing"; width: parent.width; compact: true; selected: true
                       title: "Şimdi oynayan"; season: 2; episode: 5; artworkURL: "%1" }
          EpisodeRow { objectName: "next"; width: parent.width; compact: true
                       title: "Sıradaki"; season: 2; episode: 6; artworkURL: "%1" }
        }
      })")
                     .arg(still),
                 QSize(880, 300)),
            nullptr);

  EXPECT_FALSE(shown(findIn(find("bare"), "episodeThumbnail")));
  EXPECT_TRUE(shown(findIn(find("watched"), "watchedMark")));
  EXPECT_FALSE(shown(findIn(find("long"), "watchedMark")));
  EXPECT_EQ(find("playing")->property("fillOpacity").toDouble(), 0.09);
  EXPECT_EQ(find("next")->property("fillOpacity").toDouble(), 0.025);
  hover(find("playing"));  // selected and hovered: the same fill as either alone
  EXPECT_EQ(find("playing")->property("fillOpacity").toDouble(), 0.09);
  hover(find("long"));
  EXPECT_EQ(find("long")->property("fillOpacity").toDouble(), 0.09);
  save("browse-episode-rows");
}

TEST_F(BrowseComponentsTest, ProgrammeRowsMarkWhatIsOnAir) {
  // 2026-03-10 21:30 in Istanbul.
  constexpr double evening = 1'773'167'400.0 - kReferenceDateSince1970;
  auto clock = std::make_shared<ManualClock>(evening);
  ProgrammeListModel guide(clock, "Europe/Istanbul");
  guide.setProgrammes({
      {"Akşam Haberleri", evening - 3600, evening - 1200},
      {"Gündem Özel", evening - 1200, evening + 1800},
      {"Gece Sineması: Uzun Bir Yolculuğun Hikâyesi", evening + 1800, evening + 9000},
      {"Sabah Kuşağı", evening + 9 * 3600, evening + 12 * 3600},
  });
  ProgrammeListModel empty(clock, "Europe/Istanbul");
  ASSERT_NE(open(QStringLiteral(R"(
      Rectangle {
        anchors.fill: parent
        color: Style.Palette.surface
        ProgrammeRows { objectName: "guide"; x: 20; y: 20; width: 420; height: 300; model: window.guide }
        ProgrammeRows { objectName: "empty"; x: 470; y: 28; width: 300; model: window.items }
      })"),
                 QSize(800, 340),
                 {{"guide", QVariant::fromValue<QObject*>(&guide)},
                  {"items", QVariant::fromValue<QObject*>(&empty)}}),
            nullptr);
  EXPECT_TRUE(shown(find("programme_Gündem Özel")));
  EXPECT_TRUE(shown(findIn(find("programme_Gündem Özel"), "onAirMark")));
  EXPECT_FALSE(shown(findIn(find("programme_Akşam Haberleri"), "onAirMark")));
  EXPECT_TRUE(shown(findIn(find("programme_Sabah Kuşağı"), "programmeDate")));
  EXPECT_FALSE(shown(findIn(find("programme_Gündem Özel"), "programmeDate")));
  EXPECT_TRUE(shown(findIn(find("empty"), "guideEmptyText")));
  EXPECT_FALSE(shown(findIn(find("empty"), "guideRows")));
  save("browse-programme-rows");
}


// How far two pictures of one size are apart: the pixels that differ and the largest
// difference of a colour channel among them.
struct PixelDifference {
  int pixels = 0;
  int largest = 0;
};
PixelDifference differenceOf(const QImage& one, const QImage& other) {
  const QImage a = one.convertToFormat(QImage::Format_RGB32);
  const QImage b = other.convertToFormat(QImage::Format_RGB32);
  PixelDifference difference;
  if (a.size() != b.size()) return {a.width() * a.height() + 1, 255};
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      if (p == q) continue;
      ++difference.pixels;
      difference.largest = std::max({difference.largest, std::abs(qRed(p) - qRed(q)),
                                     std::abs(qGreen(p) - qGreen(q)),
                                     std::abs(qBlue(p) - qBlue(q))});
    }
  }
  return difference;
}

// The row's look of a card less what a card lays over its face as items of its own (the
// favourite's badge; its face draws the placeholder's symbol itself).
CardLook faceOnly(CardLook look) {
  look.badgeSymbol = QUrl();
  return look;
}

QRectF partArea(const QVariantMap& part) {
  return QRectF(part[QStringLiteral("x")].toReal(), part[QStringLiteral("y")].toReal(),
                part[QStringLiteral("width")].toReal(), part[QStringLiteral("height")].toReal());
}

// The parts a face or a row tells the geometry report, by name.
std::map<QString, QRectF> partsOf(const QVariantList& reported) {
  std::map<QString, QRectF> parts;
  for (const QVariant& each : reported) {
    const QVariantMap part = each.toMap();
    EXPECT_TRUE(part[QStringLiteral("visible")].toBool());
    parts[part[QStringLiteral("name")].toString()] = partArea(part);
  }
  return parts;
}

// A channel's tile draws its logo as an Artwork view of the logo, fitted, draws it: while the
// logo is not there (its placeholder's symbol on white) and once it is.
TEST_F(BrowseComponentsTest, AChannelTileDrawsItsLogoAsAnArtworkViewDoes) {
  DemoArtwork& art = artwork();
  struct Case {
    const char* name;
    QString address;
    bool logo;
  };
  const Case cases[] = {
      {"the logo in memory", art.url("logo", 4, ArtworkVariant::logo), true},
      // Nothing answers there: the placeholder stays.
      {"no logo", QStringLiteral("https://127.0.0.1:9/missing-logo.png"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(open(QStringLiteral(R"(
        Row {
          x: 10; y: 10; spacing: 20
          ChannelArtwork { objectName: "tile"; width: 174; height: 97; title: "Kanal"; artworkURL: "%1" }
          Artwork { objectName: "view"; width: 174; height: 97; url: "%1"; fit: true; icon: "tv"; variant: 192 }
        })")
                       .arg(c.address),
                   QSize(400, 120)),
              nullptr);
    QQuickItem* tile = find(QStringLiteral("tile"));
    QQuickItem* view = find(QStringLiteral("view"));
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->property("hasImage").toBool(), c.logo);
    EXPECT_EQ(shown(findIn(tile, QStringLiteral("artworkPlaceholder"))), !c.logo);
    const QImage shot = grab(window_);
    const PixelDifference difference =
        differenceOf(shot.copy(frame(tile).adjusted(-1, -1, 1, 1)),
                     shot.copy(frame(view).adjusted(-1, -1, 1, 1)));
    EXPECT_EQ(difference.pixels, 0) << "largest channel difference " << difference.largest;
    delete window_;
    window_ = nullptr;
  }
}

// A grid row draws each of its cards as a poster card shows the same item: the face's look
// (block, caption, options symbol), the placeholder's symbol and the favourite's badge, pixel
// for pixel in the window, and the places the geometry report tells for them are the card's
// own items'. A favourite toggled redraws the row.
TEST_F(BrowseComponentsTest, APosterRowDrawsEachCardAsAPosterCardShowsIt) {
  DemoArtwork& art = artwork();
  struct Case {
    const char* name;
    MediaKind kind;
    const char* title;
    bool poster;
    bool favourite;
    qreal width;
  };
  const Case cases[] = {
      {"a film", MediaKind::movie, "Gece Yarısı Ekspresi", true, false, 142},
      {"a series", MediaKind::series, "Karanlık Sular", true, false, 142},
      {"a title of two lines at a grid's fractional width", MediaKind::movie,
       "Kuzey Rüzgârının Estiği Son Sonbahar Gecesinde Kaybolanlar", true, false, 139.25},
      {"no artwork: the placeholder's block and symbol", MediaKind::movie, "Ev", false, false,
       139.25},
      {"a favourite", MediaKind::series, "Sevilen Dizi", true, true, 139.25},
  };
  std::vector<CatalogItem> list;
  QVariantList widths;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    CatalogItem made = demoItem(cases[i].kind, std::to_string(i + 1), cases[i].title);
    if (cases[i].poster) made.artworkURL = art.url("poster", i, ArtworkVariant::poster).toStdString();
    list.push_back(made);
    widths.push_back(cases[i].width);
  }
  CatalogItemListModel items;
  bool flipped = false;
  items.setFavoriteTest([&cases, &flipped](const CatalogItem& item) {
    return cases[std::stoul(item.id) - 1].favourite != flipped;
  });
  CatalogItemListModel::Content content;
  content.segments.emplace_back(std::move(list));
  items.setContent(content);

  // Each item as a card and as a row of one column below it.
  ASSERT_NE(open(QStringLiteral(R"(
      Repeater {
        model: window.items
        Item {
          id: slot
          required property int index
          required property string kind
          required property string title
          required property string artworkURL
          required property string metadataLine
          required property bool favorite
          x: 24 + index * 170
          PosterCard {
            id: card
            objectName: "card" + slot.index
            y: 24
            cardWidth: window.widths[slot.index]
            kind: slot.kind; title: slot.title; artworkURL: slot.artworkURL
            metadataLine: slot.metadataLine; favorite: slot.favorite
          }
          PosterRow {
            objectName: "row" + slot.index
            y: 340
            width: card.width
            height: card.height
            model: window.items
            index: slot.index
            columns: 1
            cardWidth: card.width
            cellWidth: card.width + 16
            surround: Style.Palette.background
            placeholderColor: Style.Palette.surface
            titleColor: Style.Palette.text
            detailColor: Style.Palette.secondaryText
            symbol: Resources.icon("ellipsis", "secondary")
          }
        }
      })"),
                 QSize(24 + 170 * static_cast<int>(std::size(cases)), 660),
                 {{"items", QVariant::fromValue<QObject*>(&items)}, {"widths", widths}}),
            nullptr);

  // As given, then with every favourite toggled.
  for (const bool toggled : {false, true}) {
    SCOPED_TRACE(toggled ? "favourites toggled" : "as given");
    if (toggled) {
      flipped = true;
      items.favoritesChanged();
      settle(30);
    }
    const QImage shot = grab(window_);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(c.name);
      const bool favourite = c.favourite != toggled;
      QQuickItem* card = find(QStringLiteral("card%1").arg(i));
      auto* row = qobject_cast<PosterRow*>(find(QStringLiteral("row%1").arg(i)));
      ASSERT_NE(card, nullptr);
      ASSERT_NE(row, nullptr);
      auto* face = qobject_cast<CardFace*>(findIn(card, "artworkBlock"));
      ASSERT_NE(face, nullptr);
      ASSERT_EQ(shown(findIn(card, "favoriteBadge")), favourite);
      const std::map<QString, QRectF> faceParts = partsOf(face->reportedParts());
      ASSERT_EQ(faceParts.count(QStringLiteral("artworkPlaceholder")), c.poster ? 0u : 1u);

      // The face's look, at twice the pixels too, which the window does not show; and what
      // lies over the face.
      const PosterRow::Look look = row->look(2);
      ASSERT_EQ(look.cards.size(), 1u);
      ASSERT_TRUE(look.cards[0].has_value());
      EXPECT_TRUE(faceOnly(*look.cards[0]) == face->look(2));
      EXPECT_EQ(look.cards[0]->badgeSymbol.isEmpty(), !favourite);
      EXPECT_FALSE(look.cards[0]->placeholderSymbol.isEmpty());

      // The window's pixels: the card's whole area and a pixel round it.
      const QRect area = frame(card).adjusted(-1, -1, 1, 1);
      const QRect rowArea = area.translated(frame(row).topLeft() - frame(card).topLeft());
      const PixelDifference difference = differenceOf(shot.copy(area), shot.copy(rowArea));
      EXPECT_EQ(difference.pixels, 0) << "largest channel difference " << difference.largest;

      // The places the report tells, against the card's own items.
      std::map<QString, QRectF> parts = partsOf(row->reportedParts());
      const auto placeOf = [card](QQuickItem* item) {
        return item->mapRectToItem(card, QRectF(0, 0, item->width(), item->height()));
      };
      const QString title = QString::fromUtf8(c.title);
      EXPECT_EQ(parts.size(), 2u + (c.poster ? 0 : 1) + (favourite ? 1 : 0));
      EXPECT_EQ(parts[title], QRectF(0, 0, card->width(), card->height()));
      const QString options = title + QStringLiteral(" seçenekleri");
      EXPECT_EQ(parts[options], placeOf(findIn(card, options)));
      if (!c.poster) {
        EXPECT_EQ(parts[QStringLiteral("artworkPlaceholder")],
                  faceParts.at(QStringLiteral("artworkPlaceholder"))
                      .translated(placeOf(face).topLeft()));
      }
      if (favourite) {
        EXPECT_EQ(parts[QStringLiteral("favoriteBadge")], placeOf(findIn(card, "favoriteBadge")));
      }
    }
    save(toggled ? "browse-poster-row-cards-toggled" : "browse-poster-row-cards");
  }
}


// A grid row of several columns places each card at the whole pixel its cell starts at, the
// surround between them, and leaves the columns past the model's end empty.
TEST_F(BrowseComponentsTest, APosterRowPlacesItsCardsAsAGridPlacesCards) {
  DemoArtwork& art = artwork();
  const char* titles[] = {"Gece Yarısı Ekspresi", "Karanlık Sular",
                          "Kuzey Rüzgârının Estiği Son Sonbahar Gecesinde Kaybolanlar", "Ev",
                          "Sevilen Dizi"};
  std::vector<CatalogItem> list;
  for (std::size_t i = 0; i < std::size(titles); ++i) {
    CatalogItem made = demoItem(i == 1 || i == 4 ? MediaKind::series : MediaKind::movie,
                                std::to_string(i + 1), titles[i]);
    // The fourth has no artwork: the placeholder's block.
    if (i != 3) made.artworkURL = art.url("poster", i, ArtworkVariant::poster).toStdString();
    list.push_back(made);
  }
  CatalogItemListModel items;
  CatalogItemListModel::Content content;
  content.segments.emplace_back(std::move(list));
  items.setContent(content);

  // Three columns at a fractional width and stride, as a grid lays them out; below, each item
  // as a card at its cell's whole pixel.
  ASSERT_NE(open(QStringLiteral(R"(
      Item {
        property int gridRow: 0
        objectName: "rows"
        PosterRow {
          objectName: "row"
          x: 24; y: 24
          width: 3 * 155.25 - 16
          height: 300
          model: window.items
          index: parent.gridRow
          columns: 3
          cardWidth: 139.25
          cellWidth: 155.25
          surround: Style.Palette.background
          placeholderColor: Style.Palette.surface
          titleColor: Style.Palette.text
          detailColor: Style.Palette.secondaryText
          symbol: Resources.icon("ellipsis", "secondary")
        }
        Repeater {
          model: window.items
          PosterCard {
            required property int index
            required kind
            required title
            required artworkURL
            required metadataLine
            objectName: "card" + index
            x: 24 + Math.round((index % 3) * 155.25)
            y: 340 + Math.floor(index / 3) * 300
            cardWidth: 139.25
          }
        }
      })"),
                 QSize(520, 960), {{"items", QVariant::fromValue<QObject*>(&items)}}),
            nullptr);
  auto* row = qobject_cast<PosterRow*>(find(QStringLiteral("row")));
  ASSERT_NE(row, nullptr);

  // The grid's first row, then its last, which the model fills only two columns of.
  for (const int gridRow : {0, 1}) {
    SCOPED_TRACE(gridRow);
    find(QStringLiteral("rows"))->setProperty("gridRow", gridRow);
    settle(30);
    const QImage shot = grab(window_);
    const PosterRow::Look look = row->look(2);
    ASSERT_EQ(look.cards.size(), 3u);
    const QImage drawn = drawRow(look);
    for (int column = 0; column < 3; ++column) {
      SCOPED_TRACE(column);
      const bool there = gridRow * 3 + column < static_cast<int>(std::size(titles));
      ASSERT_EQ(look.cards[column].has_value(), there);
      const QRect rowArea = frame(row);
      const QRect cellArea(QPoint(rowArea.x() + static_cast<int>(std::round(column * 155.25)),
                                  rowArea.y()),
                           QSize(static_cast<int>(std::ceil(139.25)), rowArea.height()));
      const QPoint at(static_cast<int>(std::round(column * 155.25 * 2)), 0);
      if (!there) {
        // Nothing but the surround where the column has no card.
        QImage shown = shot.copy(cellArea).convertToFormat(QImage::Format_RGB32);
        QImage plain(shown.size(), QImage::Format_RGB32);
        plain.fill(row->surround());
        EXPECT_TRUE(shown == plain);
        const QImage empty = drawn.copy(QRect(at, QSize(279, drawn.height())));
        QImage surround(empty.size(), empty.format());
        surround.fill(row->surround());
        EXPECT_TRUE(empty == surround);
        continue;
      }
      const QImage card = drawCardOffThread(*look.cards[column]);
      EXPECT_TRUE(drawn.copy(QRect(at, card.size())) == card);
      QQuickItem* poster = find(QStringLiteral("card%1").arg(gridRow * 3 + column));
      ASSERT_NE(poster, nullptr);
      const QRect cardArea = frame(poster);
      ASSERT_EQ(cardArea.x(), cellArea.x());
      const PixelDifference difference = differenceOf(
          shot.copy(cardArea),
          shot.copy(cardArea.translated(cellArea.topLeft() - cardArea.topLeft())));
      EXPECT_EQ(difference.pixels, 0) << "largest channel difference " << difference.largest;
    }
  }
  save("browse-poster-row");
}

}  // namespace
}  // namespace velmora::testing
