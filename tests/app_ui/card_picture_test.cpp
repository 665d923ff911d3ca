// A card's picture drawn on the worker against the one drawn in place, and the pictures a
// scrolled grid of card faces shows against their own items' pictures.
#include <QGuiApplication>
#include <QPromise>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QStandardItemModel>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "app/browse/card_face.h"
#include "app/browse/card_picture.h"
#include "app/components/resources.h"
#include "app/discovery/recycling_grid.h"
#include "app_ui/ui_fixture.h"

namespace velmora::testing {
namespace {

// A poster of seeded noise: any crop, scale or rounding that differs shows in its pixels.
QImage seededPoster(quint32 seed, QSize size) {
  QImage poster(size, QImage::Format_RGB32);
  QRandomGenerator random(seed);
  for (int y = 0; y < size.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(poster.scanLine(y));
    for (int x = 0; x < size.width(); ++x) line[x] = 0xff000000u | random.bounded(0x1000000u);
  }
  return poster;
}

CardLook baseLook() {
  CardLook look;
  look.block = QSizeF(150, 225);
  look.cornerRadius = 8;
  look.surround = QColor(0x12, 0x11, 0x13);
  look.placeholderColor = QColor(0x24, 0x22, 0x26);
  look.captionGap = 9;
  look.style.titleFont = QGuiApplication::font();
  look.style.titleFont.setPixelSize(14);
  look.style.titleFont.setWeight(QFont::DemiBold);
  look.style.detailFont = QGuiApplication::font();
  look.style.detailFont.setPixelSize(11);
  look.style.titleColor = QColor(0xf2, 0xf2, 0xf2);
  look.style.detailColor = QColor(0x9a, 0x98, 0x9e);
  look.lineWidth = 127;
  look.symbol = Resources().icon(QStringLiteral("ellipsis"), QStringLiteral("secondary"));
  look.symbolSize = 13;
  look.symbolFrame = QSizeF(22, 25);
  return look;
}

QImage drawnInPlace(const CardLook& look) {
  CardCaption caption;
  caption.layOut(look.title, look.detail, look.style, look.lineWidth);
  return drawCard(look, caption);
}

QImage drawnOnTheWorker(const CardLook& look) {
  QObject context;
  std::optional<QImage> ready;
  CardPictures::shared().prepare(look, &context, [&](const QImage& picture) { ready = picture; });
  if (!QTest::qWaitFor([&] { return ready.has_value(); }, 5000)) return {};
  return *ready;
}

TEST(CardPictureTest, TheWorkersPictureIsThePictureDrawnInPlace) {
  struct Case {
    const char* name;
    QString title;
    QString detail;
    // 0: no poster yet.
    quint32 posterSeed;
    qreal ratio;
    bool showsArtwork;
  };
  const Case cases[] = {
      {"a short title", "Ev", "Film  ·  2021", 7, 1, true},
      {"a title of two lines", "Kırmızı Kraliçe Ankara Geceleri", "Film  ·  2014", 11, 1, true},
      {"a long title, its second line elided",
       "Kırmızı Kraliçe ve Ankara'nın Karanlık Gecelerinde Son Dönüş Kralı Bir Zamanlar", "Dizi",
       13, 1, true},
      {"a word wider than the line",
       "Süperkalifragilistikekspiyalidosyuslarımızdanmışsınızcasına", "Film  ·  1999", 17, 1,
       true},
      {"the poster missing: the placeholder block", "Ev", "Film  ·  2021", 0, 1, true},
      {"no detail line", "Yalnız Başlık", "", 19, 1, true},
      {"no title", "", "Film  ·  2003", 23, 1, true},
      {"twice the pixels", "Kırmızı Kraliçe Ankara Geceleri", "Film  ·  2014", 29, 2, true},
      {"a channel: the block left in the surround", "Spor Kanalı HD", "Canlı TV", 0, 1, false},
  };
  for (const Case& c : cases) {
    CardLook look = baseLook();
    look.title = c.title;
    look.detail = c.detail;
    look.ratio = c.ratio;
    look.showsArtwork = c.showsArtwork;
    if (c.posterSeed != 0) {
      look.poster = seededPoster(c.posterSeed, QSize(300, 450));
      look.artworkKey = QStringLiteral("poster-%1").arg(c.posterSeed);
    }
    ASSERT_FALSE(look.symbol.isEmpty());
    const QImage inPlace = drawnInPlace(look);
    ASSERT_FALSE(inPlace.isNull()) << c.name;
    const QImage worker = drawnOnTheWorker(look);
    ASSERT_FALSE(worker.isNull()) << c.name;
    EXPECT_EQ(worker.size(), inPlace.size()) << c.name;
    EXPECT_TRUE(worker == inPlace) << c.name;
    // Kept under its look, and under no other.
    EXPECT_TRUE(CardPictures::shared().find(look) == inPlace) << c.name;
    CardLook other = look;
    other.title += QStringLiteral(" 2");
    EXPECT_TRUE(CardPictures::shared().find(other).isNull()) << c.name;
  }
}

// Many looks asked for at once, so the workers draw side by side and fill the shared caches
// (title breaks, rounded posters, the symbol) together: each picture is still the one drawn in
// place.
TEST(CardPictureTest, PicturesDrawnSideBySideAreThePicturesDrawnInPlace) {
  QRandomGenerator random(20270101);
  const QString words[] = {"Kırmızı", "Ev", "Ankara", "Geceleri", "Son", "Dönüş", "Kralı",
                           "Bir", "Zamanlar", "Süperkalifragilistikekspiyalidosyus"};
  std::vector<CardLook> looks;
  for (int index = 0; index < 48; ++index) {
    CardLook look = baseLook();
    const int wordCount = 1 + static_cast<int>(random.bounded(7u));
    for (int word = 0; word < wordCount; ++word) {
      if (word > 0) look.title += QLatin1Char(' ');
      look.title += words[random.bounded(static_cast<quint32>(std::size(words)))];
    }
    // Distinct titles: none is in the caches yet.
    look.title += QStringLiteral(" %1").arg(index);
    look.detail = QStringLiteral("Film  ·  %1").arg(1990 + index % 30);
    const quint32 seed = 101 + random.bounded(4u);
    look.poster = seededPoster(seed, QSize(300, 450));
    look.artworkKey = QStringLiteral("side-by-side-%1").arg(seed);
    looks.push_back(look);
  }
  QObject context;
  std::vector<std::optional<QImage>> ready(looks.size());
  for (std::size_t index = 0; index < looks.size(); ++index) {
    CardPictures::shared().prepare(looks[index], &context,
                                   [&ready, index](const QImage& picture) { ready[index] = picture; });
  }
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return std::all_of(ready.begin(), ready.end(), [](const auto& r) { return r.has_value(); }); },
      10000));
  for (std::size_t index = 0; index < looks.size(); ++index) {
    const QImage inPlace = drawnInPlace(looks[index]);
    ASSERT_FALSE(inPlace.isNull()) << looks[index].title.toStdString();
    EXPECT_TRUE(*ready[index] == inPlace) << looks[index].title.toStdString();
  }
}

// A picture asked for as its poster loads is drawn on the worker once the poster is there,
// with that poster, and is the picture drawn in place; a load that brings no poster draws
// nothing.
TEST(CardPictureTest, APictureDrawnAsItsPosterArrivesIsThePictureDrawnInPlace) {
  struct Case {
    const char* name;
    // 0: the load ends without a poster.
    quint32 posterSeed;
    qreal ratio;
  };
  const Case cases[] = {
      {"a poster", 31, 1},
      {"a poster at twice the pixels", 37, 2},
      {"no poster", 0, 1},
  };
  for (const Case& c : cases) {
    CardLook look = baseLook();
    look.title = QStringLiteral("Gelen Afiş %1").arg(c.name);
    look.detail = QStringLiteral("Film  ·  2020");
    look.ratio = c.ratio;
    look.artworkKey = QStringLiteral("arriving-%1").arg(c.posterSeed);
    QPromise<QImage> load;
    load.start();
    CardPictures::shared().prepareWithPoster(load.future(), look);
    CardLook with = look;
    if (c.posterSeed != 0) with.poster = seededPoster(c.posterSeed, QSize(300, 450));
    // Nothing is drawn before the poster is there.
    QTest::qWait(20);
    EXPECT_TRUE(CardPictures::shared().find(look).isNull()) << c.name;
    EXPECT_TRUE(CardPictures::shared().find(with).isNull()) << c.name;
    load.addResult(with.poster);
    load.finish();
    if (c.posterSeed == 0) {
      QTest::qWait(50);
      EXPECT_TRUE(CardPictures::shared().find(with).isNull()) << c.name;
      EXPECT_FALSE(CardPictures::shared().isPending(with)) << c.name;
      continue;
    }
    QImage drawn;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !(drawn = CardPictures::shared().find(with)).isNull(); }, 5000))
        << c.name;
    EXPECT_TRUE(drawn == drawnInPlace(with)) << c.name;
    // The look without the poster is another picture.
    EXPECT_TRUE(CardPictures::shared().find(look).isNull()) << c.name;
  }
}

constexpr int kTitleRole = Qt::UserRole + 1;

// Card faces in a recycling grid that scrolls, the films grid's way: rows ahead bound a few
// cards a frame, their pictures drawn on the worker.
class CardGridTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // The browsing module's types need the application's objects.
    store();
    model_.setItemRoleNames({{kTitleRole, "title"}});
    for (int row = 0; row < 400; ++row) {
      auto* item = new QStandardItem;
      // Titles of one, two and more lines.
      item->setData(QStringLiteral("Film %1%2").arg(row).arg(
                        QStringLiteral(" uzun başlık").repeated(row % 4)),
                    kTitleRole);
      model_.appendRow(item);
    }
    QQmlComponent component(&engine());
    component.setData(R"(
      import QtQuick
      import QtQuick.Window
      import Velmora.Browse
      import Velmora.Discovery
      Window {
        width: 640; height: 480
        color: "#121113"
        property alias area: area
        property alias grid: grid
        property var items
        Flickable {
          id: area
          x: 20; y: 20; width: 600; height: 440
          contentHeight: grid.height
          clip: true
          RecyclingGrid {
            id: grid
            width: 600
            height: Math.ceil(count / columns) * cellHeight
            model: items
            columns: 4
            cellWidth: 150
            cellHeight: 300
            visibleTop: area.contentY
            visibleHeight: area.height
            bufferRows: 2
            roles: ["title"]
            delegate: CardFace {
              required property int index
              required title
              width: 140; height: 210
              surround: "#121113"
              placeholderColor: "#242226"
              cornerRadius: 8
              captionGap: 9
              textWidth: 117
              detail: "Film  ·  " + (1990 + index % 30)
              titleFont.pixelSize: 14
              detailFont.pixelSize: 11
              titleColor: "#f2f2f2"
              detailColor: "#9a989e"
            }
          }
        }
      })",
                      QUrl());
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    window_ = qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
        {{"items", QVariant::fromValue(static_cast<QObject*>(&model_))}}));
    ASSERT_NE(window_, nullptr) << component.errorString().toStdString();
    window_->show();
    grid_ = window_->property("grid").value<RecyclingGrid*>();
    area_ = window_->property("area").value<QQuickItem*>();
    ASSERT_NE(grid_, nullptr);
    settle();
  }
  void TearDown() override {
    delete window_;
    settle();
  }

  QStandardItemModel model_;
  RecyclingGrid* grid_ = nullptr;
  QQuickItem* area_ = nullptr;
};

// Every card wholly on screen shows its own item's picture, frame after frame, whether its
// picture came from the worker or was drawn in place.
TEST_F(CardGridTest, EveryCardOnScreenShowsItsOwnPicture) {
  // Uneven steps, some of them frames in quick succession, some with time for the worker in
  // between, down and back up; and jumps onto rows never bound ahead, whose cards are given
  // their items on screen.
  std::vector<qreal> steps;
  for (qreal y = 0; y <= 5000; y += 137) steps.push_back(y);
  for (qreal y = 5000; y >= 0; y -= 211) steps.push_back(y);
  for (const qreal y : {12000.0, 25000.0, 25150.0, 3100.0, 18000.0}) steps.push_back(y);
  int checked = 0;
  for (std::size_t step = 0; step < steps.size(); ++step) {
    const qreal top = steps[step];
    area_->setProperty("contentY", top);
    if (step % 3 == 0) settle(5);
    const QImage frame = window_->grabWindow();
    const QRectF shown(20, 20, 600, 440);
    for (int index = 0; index < model_.rowCount(); ++index) {
      auto* face = qobject_cast<CardFace*>(grid_->itemAtIndex(index));
      if (face == nullptr || !face->isVisible()) continue;
      const QImage own = face->compose(1);
      const QRectF at(face->mapToScene(QPointF(0, 0)), QSizeF(own.size()));
      if (!shown.contains(at)) continue;
      ASSERT_EQ(face->property("title").toString(),
                model_.item(index)->data(kTitleRole).toString());
      const QImage onScreen = frame.copy(at.toRect()).convertToFormat(own.format());
      EXPECT_TRUE(onScreen == own) << "cell " << index << " at " << top;
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

using CardMadeTest = MainWindowTest;

// A card made in a window has its picture on the worker's way as it is made, before any frame:
// a screen's first cards are drawn while the rest are made. The frame shows that picture.
TEST_F(CardMadeTest, APictureIsStartedAsTheCardIsMadeAndIsTheOneShown) {
  store();
  QQmlComponent component(&engine());
  component.setData(R"(
      import QtQuick
      import QtQuick.Window
      import Velmora.Browse
      Window {
        width: 200; height: 300
        color: "#121113"
        property alias face: face
        CardFace {
          id: face
          x: 20; y: 20; width: 140; height: 200
          surround: "#121113"
          placeholderColor: "#242226"
          cornerRadius: 8
          captionGap: 9
          textWidth: 117
          title: "Made Ahead " + Date.now()
          detail: "Film  ·  2026"
          titleFont.pixelSize: 14
          detailFont.pixelSize: 11
          titleColor: "#f2f2f2"
          detailColor: "#9a989e"
        }
      })",
                    QUrl());
  ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
  std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
  ASSERT_NE(window, nullptr) << component.errorString().toStdString();
  auto* face = window->property("face").value<CardFace*>();
  ASSERT_NE(face, nullptr);
  const CardLook look = face->look(window->effectiveDevicePixelRatio());
  EXPECT_TRUE(CardPictures::shared().isPending(look) || !CardPictures::shared().find(look).isNull());

  window->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !CardPictures::shared().find(look).isNull(); }, 5000));
  settle();
  const QImage own = face->compose(1);
  const QImage frame = window->grabWindow();
  EXPECT_TRUE(frame.copy(QRect(QPoint(20, 20), own.size())).convertToFormat(own.format()) == own);
}

}  // namespace
}  // namespace velmora::testing
