// The fonts the font warm-up loads ahead are the fonts the first screen shows: every Text,
// text field and card caption shown on the home route, at the window's usual sizes and the
// compact one, is in the list, and every font of the list is used at one of them.
#include <QFont>
#include <QSet>

#include "app/app_objects/font_warmup.h"
#include "discovery/discovery_world.h"

namespace velmora::testing {
namespace {

using FirstScreenFontsTest = DiscoveryTest;

// What a font engine is chosen by.
QString engineKey(const QFont& font) {
  return QStringLiteral("%1 %2px weight %3%4")
      .arg(font.family())
      .arg(font.pixelSize())
      .arg(font.weight())
      .arg(font.italic() ? QStringLiteral(" italic") : QString());
}

// The fonts the items under `item` lay out with: the visible ones only, or every one built (a
// hidden Text loads its font's engine as well).
void collectFonts(QQuickItem* item, bool visibleOnly, QSet<QString>& keys) {
  if (visibleOnly && !item->isVisible()) return;
  for (const char* text : {"QQuickText", "QQuickTextInput", "QQuickTextEdit"}) {
    if (item->inherits(text)) keys.insert(engineKey(item->property("font").value<QFont>()));
  }
  if (item->inherits("velmora::CardFace")) {
    keys.insert(engineKey(item->property("titleFont").value<QFont>()));
    keys.insert(engineKey(item->property("detailFont").value<QFont>()));
  }
  for (QQuickItem* child : item->childItems()) collectFonts(child, visibleOnly, keys);
}

TEST_F(FirstScreenFontsTest, TheWarmUpLoadsTheFontsTheHomeScreenShows) {
  QSet<QString> listed;
  for (const QFont& font : FontWarmup::firstScreenFonts()) listed.insert(engineKey(font));

  QSet<QString> builtAnywhere;
  for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(960, 700)}) {
    resize(size);
    ASSERT_TRUE(waitShown(QStringLiteral("heroText")));
    settle(200);
    QSet<QString> shown;
    collectFonts(window()->contentItem(), true, shown);
    for (const QString& key : shown) {
      EXPECT_TRUE(listed.contains(key)) << key.toStdString() << " is shown at " << size.width()
                                        << "x" << size.height() << " but not warmed up";
    }
    collectFonts(window()->contentItem(), false, builtAnywhere);
  }
  for (const QString& key : listed) {
    EXPECT_TRUE(builtAnywhere.contains(key)) << key.toStdString() << " is warmed up but not used";
  }
}

}  // namespace
}  // namespace velmora::testing
